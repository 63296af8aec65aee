// What the page shows, read through WebDriver: which screen is up and the texts of test ids.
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
