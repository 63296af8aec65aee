// Files dragged from another program onto the window reach the page as drag-and-drop events with
// local paths (enter, over, drop; leave when the drag goes away), never as browser file objects.
// Real pointer events on an X server of its own (see CMakeLists.txt).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { binary, withProgram } from "./support/keep-driver.mjs";
import { drag, path, until, windowCentre } from "./support/x-display.mjs";

await withProgram(async (session, home) => {
  const files = [join(home.env.HOME, "a b.txt"), join(home.env.HOME, "\u00fcber #1.uasset")];
  for (const file of files) writeFileSync(file, "x");
  // A name whose bytes are not UTF-8 arrives as the file manager shows it.
  const offered = [...files, `file://${encodeURI(home.env.HOME)}/%FFraw.txt`];
  const paths = [...files, join(home.env.HOME, "\ufffdraw.txt")];
  const source = spawn(join(dirname(binary), "keep-drag-source"), offered, { stdio: "ignore" });
  try {
    const from = await windowCentre("^keep-drag-source$");
    const target = await windowCentre("^Corvane Keep$");

    await session.run(`
      window.drops = [];
      window.domDrags = 0;
      for (const type of ["dragenter", "dragover", "drop"]) {
        document.addEventListener(type, () => { window.domDrags += 1; }, true);
      }
      await window.keepShell.currentWebview().onDragDropEvent((event) => {
        window.drops.push(event.payload);
      });`);
    const events = () => session.execute("return window.drops;");

    // Onto the window and dropped there.
    drag(from, [...path(from, target, 12), [target[0] + 5, target[1] + 5]]);
    const dropped = await until("the drop", async () => {
      const seen = await events();
      return seen.some((event) => event.type === "drop") && seen;
    });
    assert.deepEqual(dropped[0], { type: "enter", paths });
    assert.deepEqual(dropped.at(-1), { type: "drop", paths });
    assert.ok(dropped.length >= 3);
    for (const event of dropped.slice(1, -1)) assert.deepEqual(event, { type: "over" });

    // Onto the window and back out: the drag leaves.
    await session.execute("window.drops = [];");
    drag(from, [...path(from, target, 12), ...path(target, from, 12)]);
    const left = await until("the leave", async () => {
      const seen = await events();
      return seen.some((event) => event.type === "leave") && seen;
    });
    assert.deepEqual(left[0], { type: "enter", paths });
    assert.deepEqual(left.at(-1), { type: "leave" });
    assert.ok(!left.some((event) => event.type === "drop"));

    assert.equal(await session.execute("return window.domDrags;"), 0);
  } finally {
    source.kill();
  }
});
