// Signing in with the workspace left empty, in the real window, on a server that lists nothing
// before the login: the user's workspaces are listed once the login stands and one is asked for
// before the main window opens; after File → Disconnect the Connect screen keeps that session.
import assert from "node:assert/strict";
import { join } from "node:path";
import { launch } from "./support/keep-driver.mjs";
import { atRest, byTestId, nextScreen, pageCondition, textOf } from "./support/page-screens.mjs";
import { password } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

await withStandinServer(async (server, home) => {
  for (const name of ["ada-alt", "ada-main"])
    server.addWorkspace("ada", name, join(home.env.HOME, name));
  server.p4("ada", ["passwd"], `${password}\n${password}\n`);

  const session = await launch(server.env);
  try {
    assert.equal(await nextScreen(session), "connect-screen");
    await session.type(byTestId("connect-server"), server.port);
    await session.type(byTestId("connect-user"), "ada");
    await session.type(byTestId("connect-password"), password);
    await session.click(byTestId("connect-submit"));
    assert.equal(
      await pageCondition(
        session,
        "the question for a workspace",
        "return document.querySelector(arguments[0] + ' span:last-child')?.textContent;",
        byTestId("connect-error"),
      ),
      "Choose the workspace to open.",
    );
    assert.equal(
      await session.execute(
        "return !document.querySelector(arguments[0]);",
        byTestId("main-window"),
      ),
      true,
    );
    await session.click(byTestId("connect-workspace"));
    await atRest(session);
    await session.click(".xsel-item[role=option]:first-child");
    await session.click(byTestId("connect-submit"));
    await pageCondition(
      session,
      "the main window",
      "return !!document.querySelector(arguments[0]);",
      byTestId("main-window"),
    );
    assert.equal(await textOf(session, "connection-workspace"), "ada-alt");

    await session.click(byTestId("menu-file"));
    await session.click(byTestId("disconnect"));
    const form = await pageCondition(
      session,
      "the Connect screen",
      `if (!document.querySelector(arguments[0])) return null;
       const value = (id) => document.querySelector('[data-testid="' + id + '"]');
       return {
         server: value("connect-server").value,
         user: value("connect-user").value,
         workspace: value("connect-workspace").value || value("connect-workspace").textContent,
       };`,
      byTestId("connect-screen"),
    );
    assert.equal(form.server, server.port);
    assert.equal(form.user, "ada");
    assert.match(form.workspace, /ada-alt/);
  } finally {
    await session.end();
  }
});
