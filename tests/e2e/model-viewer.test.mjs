// The 3D model viewer in the real window: a unit cube in every format the viewer reads loads
// with its counts without a word on the page's console, and a broken file shows its error.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { open, textIn } from "./file-view-screens.mjs";
import { byTestId, pageCondition } from "./page-screens.mjs";
import { signedIn, workspace } from "./signed-in.mjs";
import { withStandinServer } from "./standin-server.mjs";

const MODELS = ["fbx", "obj", "gltf", "glb", "stl", "ply", "3mf", "dae"];
const fixtures = resolve(import.meta.dirname, "../fixtures/models");

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-main");
  const files = MODELS.map((format) =>
    ws.put(`Art/cube.${format}`, readFileSync(join(fixtures, `cube.${format}`))),
  );
  ws.p4("add", ...files, ws.put("Art/broken.glb", "glTF but not really"));

  const session = await signedIn(server, ws);
  try {
    await session.execute(
      `window.consoleNotes = [];
       for (const level of ["warn", "error"]) {
         const write = console[level].bind(console);
         console[level] = (...args) => (window.consoleNotes.push(args.join(" ")), write(...args));
       }`,
    );
    // Every model format loads and shows its counts; a broken file shows its error.
    for (const format of MODELS) {
      await open(session, `//depot/Art/cube.${format}`);
      const stats = await pageCondition(
        session,
        `the counts of cube.${format}`,
        `const strip = document.querySelector('[data-testid="model-stats"]');
         if (strip?.dataset.state === "error") return document.querySelector('[data-testid="model-error"]').textContent;
         return strip?.dataset.state === "ok" &&
           [...strip.querySelectorAll(".v")].map((cell) => cell.textContent);`,
      );
      assert.equal(stats[0], "12", `triangles of cube.${format}: ${stats}`);
    }
    assert.deepEqual(await session.execute("return window.consoleNotes;"), []);
    await open(session, "//depot/Art/broken.glb");
    assert.ok(await textIn(session, byTestId("model-error")));
  } finally {
    await session.end();
  }
});
