// The window "main": title and size, and the page API present before the page's own script.
import assert from "node:assert/strict";
import { withProgram } from "./keep-driver.mjs";

await withProgram(async (session) => {
  assert.equal(await session.title(), "Corvane Keep");
  const rect = await session.windowRect();
  assert.equal(rect.width, 1200);
  assert.equal(rect.height, 800);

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
});
