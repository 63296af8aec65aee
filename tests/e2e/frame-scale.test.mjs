// The window box fills the window at every allowed interface scale: nothing blank below it, and the
// Connect button is on the screen, also when a small scale is stored; at the largest scale, where the
// card is taller than the window, it scrolls into reach.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";

await withProgram(async (session) => {
  for (const [zoom, scroll] of [
    ["0.5", false],
    ["1.5", false],
    ["2", true],
  ]) {
    await session.execute("localStorage.setItem('cvn-zoom', arguments[0]);", zoom);
    await session.reload();
    const seen = await pageCondition(
      session,
      `the Connect screen at scale ${zoom}`,
      `const button = document.querySelector(arguments[0]);
       if (!button) return null;
       if (arguments[1]) button.scrollIntoView({ block: "center" });
       const z = Number(getComputedStyle(document.documentElement).zoom);
       // Hit tests take window pixels; the page lays out in scaled ones.
       const rect = button.getBoundingClientRect();
       const x = (rect.left + rect.width / 2) * z;
       const y = (rect.top + rect.height / 2) * z;
       const corner = document.elementFromPoint(innerWidth - 2, innerHeight - 2);
       return {
         zoom: z,
         cornerInBox: !!corner?.closest(".win"),
         buttonOnScreen: x > 0 && x < innerWidth && y > 0 && y < innerHeight &&
           !!document.elementFromPoint(x, y)?.closest(arguments[0]),
       };`,
      byTestId("connect-submit"),
      scroll,
    );
    assert.deepEqual(seen, { zoom: Number(zoom), cornerInBox: true, buttonOnScreen: true });
  }
});
