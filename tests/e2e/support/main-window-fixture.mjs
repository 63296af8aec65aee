// A signed-in main window against the stand-in server: ada's workspace synced, three files opened
// for edit, and bob beside her; the session is restored at start as a returning user's would be.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { launch } from "./keep-driver.mjs";
import { atRest, byTestId, nextScreen, pageCondition } from "./page-screens.mjs";
import { withStandinServer } from "./standin-server.mjs";
import { until } from "./x-display.mjs";

export const FILES = ["Source/Hero.cpp", "Source/Hero.h", "Config/Game.ini", "Notes/todo.txt"];
export const depot = (file) => `//depot/Game/${file}`;

export function writeFiles(root, files, text) {
  for (const file of files) {
    const path = join(root, "Game", file);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, text(file));
  }
}

// `options.fileDelayMs` slows each file of a sync or submit on the server.
export async function withMainWindow(body, options = {}) {
  // Read by the stand-in server when it starts; no ticket needed, so the stored session restores.
  process.env.P4D_REQUIRE_LOGIN = "0";
  if (options.fileDelayMs) process.env.P4D_FILE_DELAY_MS = String(options.fileDelayMs);
  await withStandinServer(async (server, home) => {
    const roots = { ada: join(home.env.HOME, "ada"), bob: join(home.env.HOME, "bob") };
    server.addWorkspace("ada", "ada-ws", roots.ada);
    server.addWorkspace("bob", "bob-ws", roots.bob);
    const as = (user, args, input) => server.p4(user, ["-c", `${user}-ws`, ...args], input);
    writeFiles(roots.ada, FILES, (file) => `first ${file}\n`);
    as("ada", ["add", ...FILES.map((file) => join(roots.ada, "Game", file))]);
    as("ada", ["submit", "-d", "First version"]);
    as("bob", ["sync"]);
    as("ada", ["edit", ...FILES.slice(0, 3).map(depot)]);

    const session = await launch(server.env);
    try {
      await nextScreen(session);
      await session.execute(
        "localStorage.setItem('cvn-session', arguments[0]);",
        JSON.stringify({ server: server.port, user: "ada", client: "ada-ws" }),
      );
      await session.reload();
      await recordToasts(session);
      await pageCondition(
        session,
        "the opened files",
        "return document.querySelectorAll(arguments[0]).length === 3;",
        byTestId("file-row"),
      );
      await body({ session, server, roots, as });
    } finally {
      await session.end();
    }
  });
}

// Records every toast the page shows from now on, however briefly, for toastText.
export function recordToasts(session) {
  return session.execute(
    `window.toasts = [];
     window.toastWatch?.disconnect();
     window.toastWatch = new MutationObserver(() => {
       const toast = document.querySelector(arguments[0]);
       const shown = toast && { error: toast.className.includes("err"), text: toast.textContent };
       const last = window.toasts.at(-1);
       if (shown && (!last || last.text !== shown.text || last.gone)) window.toasts.push(shown);
       if (!toast && last) last.gone = true;
     });
     window.toastWatch.observe(document.body, { childList: true, subtree: true, characterData: true });`,
    byTestId("toast"),
  );
}

// The first toast recorded since the last one taken whose text passes `accept`: {error, text}.
export async function toastText(session, accept = () => true) {
  let seen = [];
  try {
    return await until("a toast", async () => {
      seen = await session.execute(
        "return window.toasts.map(({ error, text }) => ({ error, text }));",
      );
      const index = seen.findIndex((toast) => accept(toast.text));
      if (index < 0) return null;
      await session.execute("window.toasts.splice(0, arguments[0] + 1);", index);
      return seen[index];
    });
  } catch (error) {
    throw new Error(`${error.message}; toasts seen: ${JSON.stringify(seen.map((t) => t.text))}`);
  }
}

// The depot paths of the rows of the Changes list.
export const rowPaths = (session) =>
  session.execute(
    "return [...document.querySelectorAll(arguments[0])].map((row) => row.dataset.depot);",
    byTestId("file-row"),
  );

// Clicks the entry of the menu `menu` whose text starts with `label`.
export async function menuEntry(session, menu, label) {
  await session.click(byTestId(`menu-${menu}`));
  await clickByText(session, ".menu-item", label);
}

export async function clickByText(session, selector, label) {
  const found = await session.execute(
    `const hit = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.startsWith(arguments[1]));
     if (hit) hit.setAttribute("data-e2e-pick", "");
     return !!hit;`,
    selector,
    label,
  );
  if (!found) throw new Error(`nothing reads ${label}`);
  await atRest(session);
  await session.click("[data-e2e-pick]");
  await session.execute(
    "document.querySelector('[data-e2e-pick]')?.removeAttribute('data-e2e-pick');",
  );
}

// Clicks the element matching `selector` once the page shows it.
export async function clickWhenShown(session, selector) {
  await pageCondition(
    session,
    selector,
    "return !!document.querySelector(arguments[0]);",
    selector,
  );
  await atRest(session);
  await session.click(selector);
}
