// Files dropped on the main window are reconciled one after another and counted: new files from
// the file manager show up in the Changes list. Real pointer events on an X server of its own.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { binary } from "./support/keep-driver.mjs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { rowPaths, toastText, withMainWindow, writeFiles } from "./support/main-window-fixture.mjs";
import { drag, path, windowCentre } from "./support/x-display.mjs";

await withMainWindow(async ({ session, roots }) => {
  const added = ["Maps/Forge.umap", "Maps/Forge_Lighting.umap"];
  writeFiles(roots.ada, added, (file) => `map ${file}\n`);
  const files = added.map((file) => join(roots.ada, "Game", file));
  const source = spawn(join(dirname(binary), "keep-drag-source"), files, { stdio: "ignore" });
  try {
    const from = await windowCentre("^keep-drag-source$");
    const target = await windowCentre("^Corvane Keep$");
    drag(from, [...path(from, target, 12), [target[0] + 5, target[1] + 5]]);
    assert.deepEqual(await toastText(session, (text) => text.startsWith("Added/updated")), {
      error: false,
      text: "Added/updated in changelist: 2",
    });
    await pageCondition(
      session,
      "the dropped files listed",
      "return document.querySelectorAll(arguments[0]).length === 5;",
      byTestId("file-row"),
    );
    const listed = await rowPaths(session);
    for (const file of added) assert.ok(listed.includes(`//depot/Game/${file}`), file);
  } finally {
    source.kill();
  }
});
