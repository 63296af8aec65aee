// A user with a workspace on the stand-in server, signed in from the Connect screen: the main
// window up, ready for a test to drive.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { launch } from "./keep-driver.mjs";
import { byTestId, connectTo, pageCondition } from "./page-screens.mjs";

export const password = "keep-e2e-pass";

// Workspace `name` of `user` under HOME; `put` writes a file in it, `p4` runs in it.
export function workspace(server, home, user, name) {
  const root = join(home.env.HOME, name);
  mkdirSync(root, { recursive: true });
  server.addWorkspace(user, name, root);
  server.p4(user, ["passwd"], `${password}\n${password}\n`);
  server.p4(user, ["login"], `${password}\n`);
  return {
    user,
    name,
    root,
    // Writes `bytes` to `path` under the root; gives the file's local path.
    put(path, bytes) {
      const local = join(root, path);
      mkdirSync(dirname(local), { recursive: true });
      writeFileSync(local, bytes);
      return local;
    },
    p4: (...args) => server.p4(user, ["-c", name, ...args]),
  };
}

// Launches the program (with `env` added) and signs in as the workspace's user; gives the session
// on the main window.
export async function signedIn(server, ws, env = {}) {
  // Without a ticket the Connect screen takes the workspace as typed text; signing in gives one.
  server.p4(ws.user, ["logout"]);
  const session = await launch({ ...server.env, ...env });
  try {
    await connectTo(session, { server: server.port, user: ws.user, client: ws.name, password });
    return session;
  } catch (error) {
    await session.end();
    throw error;
  }
}

// ada signed in with one submitted file opened for edit, shown in the editor with `typed` put in;
// gives the session and the file's local path.
export async function editingOpenedFile(server, home, typed) {
  const ws = workspace(server, home, "ada", "ada-ws");
  const file = ws.put("Game/Notes.txt", "first\n");
  ws.p4("add", file);
  ws.p4("submit", "-d", "Notes");
  ws.p4("edit", file);
  const session = await signedIn(server, ws);
  try {
    const shown = (id) => `return !!document.querySelector('[data-testid="${id}"]');`;
    await pageCondition(session, "the opened file", shown("file-row"));
    await session.click(byTestId("file-row"));
    await pageCondition(session, "the Edit button", shown("code-edit"));
    await session.click(byTestId("code-edit"));
    await session.type(byTestId("code-editor"), typed);
    return { session, file };
  } catch (error) {
    await session.end();
    throw error;
  }
}
