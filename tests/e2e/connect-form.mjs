// Signing in through the Connect screen of a first start, for tests that begin in the main window.
import assert from "node:assert/strict";
import { byTestId, nextScreen, pageCondition } from "./page-screens.mjs";

export async function signInFromConnect(session, { port, user, workspace, password }) {
  assert.equal(await nextScreen(session), "connect-screen");
  await session.type(byTestId("connect-server"), port);
  await session.type(byTestId("connect-user"), user);
  await session.type(`input${byTestId("connect-workspace")}`, workspace);
  await session.type(byTestId("connect-password"), password);
  await session.click(byTestId("connect-submit"));
  await pageCondition(
    session,
    "the main window",
    `return !!document.querySelector(arguments[0]);`,
    byTestId("main-window"),
  );
}
