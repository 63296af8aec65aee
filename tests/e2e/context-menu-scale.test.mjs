// At an interface scale other than 1, a real right-click on a file row opens the context menu under
// the pointer. Real pointer input on an X server of its own (see CMakeLists.txt).
import assert from "node:assert/strict";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { FILES, depot, withMainWindow } from "./support/main-window-fixture.mjs";
import { findWindow, pause, until, xdotool } from "./support/x-display.mjs";

await withMainWindow(async ({ session }) => {
  const window = await findWindow("^Corvane Keep$");
  const zoom = "1.5";
  await session.execute("localStorage.setItem('cvn-zoom', arguments[0]);", zoom);
  await session.reload();
  // Where the row is, in window pixels (the page lays out in scaled ones), once the list has
  // settled: the same place in two reads a moment apart.
  const place = () =>
    session.execute(
      `const row = document.querySelector(arguments[0]);
         if (!row) return "";
         const rect = row.getBoundingClientRect();
         const zoom = Number(getComputedStyle(document.documentElement).zoom);
         return [Math.round((rect.left + 60) * zoom), Math.round((rect.top + 20) * zoom)].join();`,
      `${byTestId("file-row")}[data-depot="${depot(FILES[0])}"]`,
    );
  const [x, y] = (
    await until("the row at rest", async () => {
      const first = await place();
      await pause(150);
      return first && first === (await place()) ? first : "";
    })
  )
    .split(",")
    .map(Number);
  xdotool("mousemove", "--window", window, String(x), String(y), "click", "3");
  const under = await pageCondition(
    session,
    `the context menu at ${zoom}`,
    `if (!document.querySelector(arguments[0])) return null;
       const at = (dx, dy) => !!document.elementFromPoint(arguments[1] + dx, arguments[2] + dy)?.closest(arguments[0]);
       return [at(8, 8), at(-8, -8)];`,
    byTestId("context-menu"),
    x,
    y,
  );
  assert.deepEqual(under, [true, false], `the menu's corner is at the pointer at scale ${zoom}`);
});
