// Signing in from the Connect screen against the stand-in server: the first start asks, a wrong
// password shows the server's text in place, a right one lands on the main window, the next start
// restores the session without asking, once the user holds a ticket the workspace list comes from
// the server, and a start without a valid ticket asks again.
import assert from "node:assert/strict";
import { join } from "node:path";
import { launch } from "./support/keep-driver.mjs";
import { atRest, byTestId, nextScreen, pageCondition, textOf } from "./support/page-screens.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const password = "keep-e2e-pass";

// The main window shows the stand-in server and `workspace`; Settings names the user "ada".
async function assertConnected(session, server, workspace) {
  const shown = {
    server: await textOf(session, "connection-server"),
    workspace: await textOf(session, "connection-workspace"),
  };
  await session.click(byTestId("menu-tools"));
  await session.click(byTestId("open-settings"));
  await atRest(session);
  shown.user = await textOf(session, "connection-user");
  await session.click(byTestId("app-modal-close"));
  assert.deepEqual(shown, { server: server.port, workspace, user: "ada" });
}

// Signs in with the form as it stands; gives "main-window" or the error text shown in place.
async function signIn(session, secret) {
  await session.type(byTestId("connect-password"), secret);
  await session.click(byTestId("connect-submit"));
  return pageCondition(
    session,
    "the answer to signing in",
    `if (document.querySelector('[data-testid="main-window"]')) return "main-window";
     return document.querySelector('[data-testid="connect-error"] span:last-child')?.textContent;`,
  );
}

await withStandinServer(async (server, home) => {
  const roots = { "ada-main": join(home.env.HOME, "main"), "ada-alt": join(home.env.HOME, "alt") };
  for (const [name, root] of Object.entries(roots)) server.addWorkspace("ada", name, root);
  server.p4("ada", ["passwd"], `${password}\n${password}\n`);

  // First start: nothing stored, so the Connect screen; without a ticket the server refuses the
  // workspace list and the name is typed.
  const first = await launch(server.env);
  try {
    assert.equal(await nextScreen(first), "connect-screen");
    await first.type(byTestId("connect-server"), server.port);
    await first.type(byTestId("connect-user"), "ada");
    await first.type(`input${byTestId("connect-workspace")}`, "ada-main");

    assert.equal(await signIn(first, "not-the-password"), "Password invalid.");
    assert.ok(
      await first.execute(
        "return !!document.querySelector(arguments[0]);",
        byTestId("connect-screen"),
      ),
    );

    assert.equal(await signIn(first, password), "main-window");
    await assertConnected(first, server, "ada-main");
  } finally {
    await first.end();
  }

  // Next start: the stored session is restored while the splash shows, without the Connect screen.
  const second = await launch(server.env);
  try {
    assert.equal(await nextScreen(second), "main-window");
    await assertConnected(second, server, "ada-main");

    // Disconnecting returns to the Connect screen, filled in, with the server's workspaces.
    await second.click(byTestId("menu-file"));
    await second.click(byTestId("disconnect"));
    await pageCondition(
      second,
      "the workspace list",
      "return document.querySelector(arguments[0])?.tagName === 'BUTTON';",
      byTestId("connect-workspace"),
    );
    await second.click(byTestId("connect-workspace"));
    const options = await second.execute(
      `return [...document.querySelectorAll(".xsel-item[role=option]")].map((option) => [
         option.querySelector(".xsel-name").textContent,
         option.querySelector(".xsel-sub").textContent,
         option.getAttribute("aria-selected"),
       ]);`,
    );
    assert.deepEqual(options, [
      ["ada-alt", roots["ada-alt"], "false"],
      ["ada-main", roots["ada-main"], "true"],
    ]);
    await atRest(second);
    await second.click(".xsel-item[role=option]:first-child");
    assert.equal(await signIn(second, password), "main-window");
    await assertConnected(second, server, "ada-alt");
  } finally {
    await second.end();
  }

  // Once the ticket is gone, the next start falls back to the Connect screen quietly, filled in
  // from the stored session.
  server.p4("ada", ["logout"]);
  const third = await launch(server.env);
  try {
    assert.equal(await nextScreen(third), "connect-screen");
    const form = await third.execute(
      `const value = (id) => document.querySelector('[data-testid="' + id + '"]').value;
       return {
         server: value("connect-server"),
         user: value("connect-user"),
         workspace: value("connect-workspace"),
         error: !!document.querySelector('[data-testid="connect-error"]'),
       };`,
    );
    assert.deepEqual(form, {
      server: server.port,
      user: "ada",
      workspace: "ada-alt",
      error: false,
    });
  } finally {
    await third.end();
  }
});
