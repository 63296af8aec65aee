// The web view does not zoom by itself: Ctrl with plus, minus or the mouse wheel leaves the page's
// scale alone (the page zooms itself).
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

const control = "\uE009";

await withProgram(async (session) => {
  const scale = () => session.execute("return [window.innerWidth, window.innerHeight];");
  const before = await scale();
  assert.deepEqual(before, [1200, 800]);

  const keys = (value) => [
    { type: "keyDown", value: control },
    { type: "keyDown", value },
    { type: "keyUp", value },
    { type: "keyUp", value: control },
  ];
  await session.request("POST", "/actions", {
    actions: [{ type: "key", id: "keyboard", actions: [...keys("+"), ...keys("="), ...keys("-")] }],
  });
  await session.request("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: control },
          { type: "pause" },
          { type: "keyUp", value: control },
        ],
      },
      {
        type: "wheel",
        id: "wheel",
        actions: [
          { type: "pause" },
          { type: "scroll", x: 600, y: 400, deltaX: 0, deltaY: -300 },
          { type: "pause" },
        ],
      },
    ],
  });
  await session.request("DELETE", "/actions");
  assert.deepEqual(await scale(), before);
});
