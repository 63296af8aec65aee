// A ticket that is gone while the user works, in the real window: the next run refused for it
// brings the session banner instead of the offline one, and signing in again there keeps the
// viewed file and the unsaved text of its editor.
import assert from "node:assert/strict";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { editingOpenedFile, password } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const shown = (id) => `return !!document.querySelector(${JSON.stringify(byTestId(id))});`;
const gone = (id) => `return !document.querySelector(${JSON.stringify(byTestId(id))});`;

await withStandinServer(async (server, home) => {
  const { session } = await editingOpenedFile(server, home, "unsaved ");
  try {
    // The ticket goes, as when it expires; the next refresh is refused for it.
    server.p4("ada", ["logout"]);
    await session.click(byTestId("refresh"));
    await pageCondition(session, "the session banner", shown("session-banner"));
    assert.equal(
      await session.execute(gone("offline-banner")),
      true,
      "the offline banner beside the session banner",
    );

    await session.click(byTestId("sign-in-again"));
    await session.type(byTestId("sign-in-password"), password);
    await session.click(byTestId("sign-in-submit"));
    await pageCondition(session, "the banner gone after signing in", gone("session-banner"));
    await pageCondition(session, "the dialog closed", gone("sign-in-dialog"));
    const kept = await session.execute(
      `return {
         text: document.querySelector(arguments[0]).value,
         rows: document.querySelectorAll(arguments[1]).length,
       };`,
      byTestId("code-editor"),
      byTestId("file-row"),
    );
    assert.equal(kept.rows, 1);
    assert.match(kept.text, /unsaved /);
    // The new ticket serves the runs that follow.
    server.p4("ada", ["-c", "ada-ws", "opened"]);
  } finally {
    await session.end();
  }
});
