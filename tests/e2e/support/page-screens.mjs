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

// Writes the window as `name` (a PNG) to KEEP_SCREENSHOTS (the docs' screenshots folder) when that
// is set, once the page is at rest as a user sees it: the pointer resting at `rest` (viewport pixels,
// on empty space), fonts in, no toast, every finite animation ended, and two frames painted since.
export async function screenshot(session, name, rest = { x: 100, y: 700 }) {
  const folder = process.env.KEEP_SCREENSHOTS;
  if (!folder) return;
  await session.request("POST", "/actions", {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        actions: [{ type: "pointerMove", x: rest.x, y: rest.y, origin: "viewport" }],
      },
    ],
  });
  await session.run(`await document.fonts.ready;`);
  await pageCondition(
    session,
    "no toast",
    `return !document.querySelector('[data-testid="toast"]');`,
  );
  await atRest(session);
  // Two frames, so the screen shows the state just checked.
  await session.run(
    `await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));`,
  );
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, name), await session.screenshot());
}

// Waits until every finite animation has ended, so controls sit where clicks will aim.
export function atRest(session) {
  return pageCondition(
    session,
    "the page at rest",
    `return document.getAnimations().every((animation) =>
       animation.effect.getComputedTiming().iterations === Infinity ||
       animation.playState === "finished");`,
  );
}

// Signs in from the Connect screen to `server` (its address) as `user` with workspace `client`.
// The session is stored and the page loaded again first, so the screen starts from the test's own
// server and never lists whatever may answer at the built-in default address.
export async function connectTo(session, { server, user, client, password }) {
  await session.execute(
    "localStorage.setItem('cvn-session', arguments[0]);",
    JSON.stringify({ server, user, client }),
  );
  await session.reload();
  if ((await nextScreen(session)) !== "connect-screen") return;
  // A text field when the server lists nothing before signing in; a list keeps the stored name.
  const typed = await session.execute(
    "return document.querySelector(arguments[0])?.tagName === 'INPUT';",
    byTestId("connect-workspace"),
  );
  if (typed) await session.type(`input${byTestId("connect-workspace")}`, client);
  await session.type(byTestId("connect-password"), password);
  await session.click(byTestId("connect-submit"));
  await pageCondition(
    session,
    "the main window",
    "return !!document.querySelector('[data-testid=\"main-window\"]');",
  );
}
