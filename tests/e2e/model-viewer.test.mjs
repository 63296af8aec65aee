// The 3D model viewer in the real window: a unit cube in every format the viewer reads loads
// with its counts without a word on the page's console, and a broken file shows its error. Files
// written by other tools show lit geometry, textures beside them or not; files that cannot be
// shown say why; the next model never shows the previous one's counts; model after model draws
// with one WebGL context, given up on leaving the 3D view.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { open, textIn } from "./support/file-view-screens.mjs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const MODELS = ["fbx", "obj", "gltf", "glb", "stl", "ply", "3mf", "dae"];
// Files of other tools (sources in the fixtures' README) and their triangles.
const REAL = [
  ["max-textured.fbx", "FBX whose textures lie beside it"],
  ["kwxport-vcolors.dae", "Collada whose TGA textures lie beside it"],
  ["box-colours-7400.fbx", "binary FBX 7.4 with vertex colours"],
  ["box-utf16be.obj", "UTF-16 OBJ"],
];
const REFUSED = [
  ["box-external-buffer.gltf", "The model refers to files outside it"],
  ["points-only.obj", "No geometry in file"],
];
const fixtures = resolve(import.meta.dirname, "../fixtures/models");

// The counts once the viewer has settled, or its error text.
const settledStats = (session, name) =>
  pageCondition(
    session,
    `the counts of ${name}`,
    `const strip = document.querySelector('[data-testid="model-stats"]');
     if (strip?.dataset.state === "error") return document.querySelector('[data-testid="model-error"]').textContent;
     return strip?.dataset.state === "ok" &&
       [...strip.querySelectorAll(".v")].map((cell) => cell.textContent);`,
  );

// The share of the stage's pixels that show the model lit (opaque and not dark), read in the
// frame after the stage has drawn, with the grid hidden. A model that draws nothing or draws as a
// black silhouette has none.
const litShare = (session) =>
  session.execute(
    `const grid = document.querySelector('[data-testid="model-grid"]');
     if (grid.classList.contains("on")) grid.click();
     const canvas = document.querySelector('[data-testid="model-view"] canvas');
     const gl = canvas.getContext("webgl2") ?? canvas.getContext("webgl");
     await new Promise((resume) => setTimeout(resume, 200));
     return await new Promise((resume) => requestAnimationFrame(() => {
       const width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
       const pixels = new Uint8Array(width * height * 4);
       gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
       let lit = 0;
       for (let i = 0; i < pixels.length; i += 4)
         if (pixels[i + 3] > 200 && Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) > 60) lit++;
       resume(lit / (width * height));
     }));`,
  );

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-main");
  const files = MODELS.map((format) =>
    ws.put(`Art/cube.${format}`, readFileSync(join(fixtures, `cube.${format}`))),
  );
  const real = [...REAL, ...REFUSED].map(([name]) =>
    ws.put(`Art/${name}`, readFileSync(join(fixtures, name))),
  );
  ws.p4(
    "add",
    ...files,
    ...real,
    ws.put("Art/broken.glb", "glTF but not really"),
    ws.put("Art/notes.txt", "Not a model\n"),
    // First in the list, so the file the window views at start is no model.
    ws.put("Art/about.txt", "The art of the game\n"),
  );

  const session = await signedIn(server, ws);
  try {
    await session.execute(
      `window.consoleNotes = [];
       for (const level of ["warn", "error"]) {
         const write = console[level].bind(console);
         console[level] = (...args) => (window.consoleNotes.push(args.join(" ")), write(...args));
       }`,
    );
    // The viewer's code comes with the first model, not with the window: its 3D library marks
    // the window when it is loaded.
    const viewerLoaded = () => session.execute("return window.__THREE__ !== undefined;");
    assert.equal(await viewerLoaded(), false, "the 3D viewer loaded with the window");
    // Every model format loads and shows its counts; a broken file shows its error.
    for (const format of MODELS) {
      await open(session, `//depot/Art/cube.${format}`);
      const stats = await settledStats(session, `cube.${format}`);
      assert.equal(stats[0], "12", `triangles of cube.${format}: ${stats}`);
    }
    assert.deepEqual(await session.execute("return window.consoleNotes;"), []);
    assert.equal(await viewerLoaded(), true);
    await open(session, "//depot/Art/broken.glb");
    assert.ok(await textIn(session, byTestId("model-error")));

    // Files of other tools show their geometry, lit, whether their textures can be loaded or not.
    for (const [name, what] of REAL) {
      await open(session, `//depot/Art/${name}`);
      const stats = await settledStats(session, name);
      assert.ok(Array.isArray(stats) && Number(stats[0]) > 0, `${what}: ${stats}`);
      const share = await litShare(session);
      assert.ok(share > 0.01, `${what}: ${(share * 100).toFixed(2)} % of the stage lit`);
    }
    for (const [name, message] of REFUSED) {
      await open(session, `//depot/Art/${name}`);
      assert.equal(await settledStats(session, name), message);
    }

    // From one model to the next: every frame that names the next file shows its own counts or
    // loading, never the counts of the one before.
    await open(session, "//depot/Art/cube.fbx");
    await settledStats(session, "cube.fbx");
    await session.execute(
      `window.framesSeen = [];
       (function sample() {
         const strip = document.querySelector('[data-testid="model-stats"]');
         window.framesSeen.push([
           document.querySelector('[data-testid="file-view"]')?.dataset.depot,
           strip?.dataset.state,
           strip?.querySelector(".v")?.textContent,
         ]);
         window.sampling = requestAnimationFrame(sample);
       })();`,
    );
    await open(session, "//depot/Art/max-textured.fbx");
    const next = await settledStats(session, "max-textured.fbx");
    const frames = await session.execute(
      "cancelAnimationFrame(window.sampling); return window.framesSeen;",
    );
    const ofNext = frames.filter(([depot]) => depot === "//depot/Art/max-textured.fbx");
    assert.ok(ofNext.length > 0);
    for (const [, state, triangles] of ofNext)
      assert.ok(
        state === "loading" ? triangles === "0" : triangles === next[0],
        `a frame of the next model showed ${state} with ${triangles} triangles`,
      );

    // The next model takes the stage's WebGL context; leaving the 3D view gives it up at once,
    // rather than whenever the page's garbage is collected.
    await session.execute(
      `window.stageCanvas = document.querySelector('[data-testid="model-view"] canvas');`,
    );
    await open(session, "//depot/Art/cube.glb");
    await settledStats(session, "cube.glb");
    assert.ok(
      await session.execute(
        `return document.querySelector('[data-testid="model-view"] canvas') === window.stageCanvas;`,
      ),
      "the next model drew on a canvas of its own",
    );
    await open(session, "//depot/Art/notes.txt");
    await pageCondition(
      session,
      "the stage's WebGL context given up",
      `return window.stageCanvas.getContext("webgl2").isContextLost();`,
    );
  } finally {
    await session.end();
  }
});
