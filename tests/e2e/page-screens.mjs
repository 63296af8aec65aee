// What the page shows, read through WebDriver: which screen is up and the texts of test ids.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { until } from "./x-display.mjs";

export const byTestId = (id) => `[data-testid="${id}"]`;

// The first screen after the splash: "connect-screen" or "main-window".
export function nextScreen(session) {
  return until("the Connect screen or the main window", () =>
    session.execute(
      `for (const id of ["main-window", "connect-screen"])
         if (document.querySelector('[data-testid="' + id + '"]')) return id;
       return "";`,
    ),
  );
}

// The text of the element with test id `id`, once it is on the page.
export function textOf(session, id) {
  return until(`the element ${id}`, () =>
    session.execute(
      "return document.querySelector(arguments[0])?.textContent ?? null;",
      byTestId(id),
    ),
  );
}

// Waits until `script` (a function body run in the page) gives a truthy value, and returns it.
export function pageCondition(session, description, script, ...args) {
  return until(description, () => session.execute(script, ...args));
}

// Writes the window to KEEP_SCREENSHOTS (the docs' screenshots folder) when that is set, once the
// pointer rests at the bottom left, fonts are in and every finite animation has ended: the screen as
// a user sees it at rest.
export async function screenshot(session, name) {
  const folder = process.env.KEEP_SCREENSHOTS;
  if (!folder) return;
  await session.request("POST", "/actions", {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        actions: [{ type: "pointerMove", x: 100, y: 700, origin: "viewport" }],
      },
    ],
  });
  await session.run(`await document.fonts.ready;`);
  await pageCondition(
    session,
    "the page at rest",
    `return document.getAnimations().every((animation) =>
       animation.effect.getComputedTiming().iterations === Infinity ||
       animation.playState === "finished");`,
  );
  // Two frames, so the screen shows the state just checked.
  await session.run(
    `await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));`,
  );
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, name), await session.screenshot());
}
