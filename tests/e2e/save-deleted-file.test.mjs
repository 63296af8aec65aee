// Saving a file that was deleted on disk, in the real window: the editor keeps the text and says the
// file is no longer in the workspace; writing it back, at the user's word, puts the text on disk.
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { editingOpenedFile } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

await withStandinServer(async (server, home) => {
  const { session, file } = await editingOpenedFile(server, home, "kept ");
  try {
    rmSync(file);
    await session.click(byTestId("code-save"));
    const message = await pageCondition(
      session,
      "the message of the failed save",
      "return document.querySelector(arguments[0])?.textContent;",
      byTestId("save-missing"),
    );
    assert.match(message, /Notes\.txt is no longer in the workspace: it was deleted on disk\./);
    const text = await session.execute(
      "return document.querySelector(arguments[0]).value;",
      byTestId("code-editor"),
    );
    assert.match(text, /kept /);
    assert.equal(existsSync(file), false, "nothing is written before the user chooses");

    await session.click(byTestId("write-back"));
    await pageCondition(
      session,
      "the editor closed after the save",
      "return !document.querySelector(arguments[0]);",
      byTestId("code-editor"),
    );
    assert.equal(readFileSync(file, "utf8"), text);
  } finally {
    await session.end();
  }
});
