// The window "main": title, size, position and minimum size, the page API present before the
// page's own script, and WebGL for the 3D viewer although the view composites no layers.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

await withProgram(async (session) => {
  assert.equal(await session.title(), "Corvane Keep");
  // 1200x800, centred on the screen.
  const rect = await session.windowRect();
  const screen = await session.execute("return [screen.width, screen.height];");
  assert.deepEqual(rect, {
    x: (screen[0] - 1200) / 2,
    y: (screen[1] - 800) / 2,
    width: 1200,
    height: 800,
  });

  // Resizable, but never below 900x600.
  const resized = (width, height) =>
    session.request("POST", "/window/rect", { width, height }).then(({ width, height }) => ({
      width,
      height,
    }));
  assert.deepEqual(await resized(500, 400), { width: 900, height: 600 });
  assert.deepEqual(await resized(1000, 700), { width: 1000, height: 700 });
  assert.deepEqual(await session.execute("return [innerWidth, innerHeight];"), [1000, 700]);

  const api = await session.execute(`
    const shell = window.keepShell;
    return {
      invoke: typeof shell.invoke,
      listen: typeof shell.listen,
      window: Object.keys(shell.currentWindow()).sort(),
      webview: typeof shell.currentWebview().onDragDropEvent,
      frozen: Object.isFrozen(shell),
    };`);
  assert.deepEqual(api, {
    invoke: "function",
    listen: "function",
    window: ["close", "label", "minimize", "startDragging", "toggleMaximize"],
    webview: "function",
    frozen: true,
  });

  // A WebGL 2 canvas draws.
  const pixel = await session.execute(`
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return "no WebGL 2 context";
    gl.clearColor(0, 1, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    const pixel = new Uint8Array(4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return Array.from(pixel);`);
  assert.deepEqual(pixel, [0, 255, 0, 255]);
});
