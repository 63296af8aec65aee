// The dialog plugin's native windows: a message box that the page's promise waits for, and the
// open and save dialogs answering the chosen path, or null when cancelled. Real keyboard input on an
// X server of its own with a window manager (see CMakeLists.txt).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { withProgram } from "./support/keep-driver.mjs";
import { findWindow, within, xdotool } from "./support/x-display.mjs";

// Starts the call in the page, answers the dialog with `keys` once it is shown, gives the outcome.
// A dialog may take keys only a moment after it shows, so unanswered keys are sent again.
async function answered(session, call, title, keys) {
  await session.execute(`
    window.outcome = undefined;
    ${call}.then((value) => { window.outcome = { value }; },
                 (reason) => { window.outcome = { rejected: String(reason) }; });`);
  const dialog = await findWindow(title);
  for (let attempt = 0; attempt < 20; attempt++) {
    try {
      xdotool("windowactivate", "--sync", dialog);
      for (const key of keys) {
        if (key.type) xdotool("type", "--delay", "10", key.type);
        else xdotool("key", key);
      }
    } catch {
      // the dialog closed while the keys were sent
    }
    // Long enough for a loaded machine to answer keys it took, which sent again could add up.
    const outcome = await within(3000, () => session.execute("return window.outcome ?? null;"));
    if (outcome) return outcome;
  }
  throw new Error(`the dialog ${title} took no answer`);
}

const manager = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
try {
  await withProgram(async (session, home) => {
    await findWindow("^Corvane Keep$");
    const existing = join(home.env.HOME, "notes.txt");
    writeFileSync(existing, "x");

    assert.deepEqual(
      await answered(
        session,
        "window.keepShell.dialog.message('Saved.', { title: 'Keep message', kind: 'info' })",
        "^Keep message$",
        ["Return"],
      ),
      { value: null },
    );
    // ctrl+L opens the location field; its text is replaced by the typed path.
    assert.deepEqual(
      await answered(
        session,
        "window.keepShell.dialog.open({ title: 'Keep open' })",
        "^Keep open$",
        ["ctrl+l", "ctrl+a", { type: existing }, "Return"],
      ),
      { value: existing },
    );
    assert.deepEqual(
      await answered(
        session,
        "window.keepShell.dialog.open({ title: 'Keep cancel' })",
        "^Keep cancel$",
        ["Escape"],
      ),
      { value: null },
    );
    const target = join(home.env.HOME, "report.txt");
    assert.deepEqual(
      await answered(
        session,
        "window.keepShell.dialog.save({ title: 'Keep save', defaultPath: 'report.txt' })",
        "^Keep save$",
        ["ctrl+a", { type: target }, "Return"],
      ),
      { value: target },
    );
  });
} finally {
  manager.kill();
}
