// The undecorated window under a window manager, driven with real pointer events: the drag region
// moves the window and a double click on it maximises and restores it, the border resizes it, and
// the page's minimise button iconifies it. Runs on an X server of its own (see CMakeLists.txt).
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { withProgram } from "./support/keep-driver.mjs";
import { findWindow, geometry as geometryOf, pause, until, within, xdotool } from "./support/x-display.mjs";

const x = (program, ...args) => execFileSync(program, args, { encoding: "utf8" }).trim();

// Holds the button down with the pointer at (x, y) until `done` gives a value, then releases it.
// The window manager takes the pointer over only once the program has seen the press, which on a
// loaded machine may come after the pointer arrived: it keeps being nudged there until then.
async function holdAt(description, x, y, done) {
  await until(description, () => {
    if (done()) return true;
    xdotool("mousemove", String(x + 1), String(y));
    xdotool("mousemove", String(x), String(y));
    return false;
  });
  xdotool("mouseup", "1");
}

// A double click at (x, y), again until the page has seen one: two clicks that a loaded machine
// sent too far apart are two single clicks, which do nothing here.
async function doubleClickAt(session, x, y) {
  const seen = await session.execute("return window.doubleClicks;");
  xdotool("mousemove", String(x), String(y));
  await until("a double click", async () => {
    xdotool("click", "--repeat", "2", "--delay", "60", "1");
    const clicked = await within(10000, () =>
      session.execute("return window.doubleClicks > arguments[0];", seen),
    );
    if (!clicked) await pause(1000); // longer than a double click: the next clicks start anew
    return clicked;
  });
}

// Its messages go to the test's output, which shows why it ended if it does.
const manager = spawn("openbox", ["--sm-disable"], { stdio: ["ignore", "inherit", "inherit"] });
try {
  await until("the window manager", () => {
    if (manager.exitCode !== null) throw new Error(`openbox ended with ${manager.exitCode}`);
    return x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").includes("window id");
  });

  await withProgram(async (session) => {
    const window = await findWindow("^Corvane Keep$");
    const geometry = () => geometryOf(window);
    const start = await until("a placed window", () => geometry().width === 1200 && geometry());
    assert.equal(start.height, 800);

    // A title bar carrying the marker, and a button inside it that does not carry it.
    await session.execute(`
      const bar = document.createElement("div");
      bar.setAttribute("data-keep-drag-region", "");
      bar.style.cssText = "position:fixed;top:0;left:0;right:0;height:48px;z-index:99999";
      const button = document.createElement("button");
      button.id = "probe-button";
      button.textContent = "x";
      button.style.cssText = "position:absolute;right:8px;top:8px";
      button.onmousedown = () => { window.buttonPressed = (window.buttonPressed ?? 0) + 1; };
      window.doubleClicks = 0;
      bar.addEventListener("mousedown", (event) => { if (event.detail === 2) window.doubleClicks++; });
      bar.append(button);
      document.body.append(bar);`);

    // Dragging the bar moves the window by the pointer's travel.
    xdotool("mousemove", String(start.x + 300), String(start.y + 20));
    xdotool("mousedown", "1");
    for (let step = 1; step <= 10; step++) {
      xdotool("mousemove", String(start.x + 300 + step * 10), String(start.y + 20 + step * 5));
    }
    await holdAt("the window following the pointer", start.x + 400, start.y + 70, () => {
      const now = geometry();
      return now.x === start.x + 100 && now.y === start.y + 50;
    });
    const moved = await until("the moved window", () => {
      const now = geometry();
      return now.x === start.x + 100 && now.y === start.y + 50 && now;
    });
    assert.deepEqual([moved.width, moved.height], [1200, 800]);
    await pause(1000); // longer than a double click: the next clicks start a new count

    // A double click maximises, a second one restores.
    const screen = await session.execute("return [screen.width, screen.height];");
    await doubleClickAt(session, moved.x + 300, moved.y + 20);
    await until("the maximised window", () => geometry().width === screen[0]);
    const maximised = geometry();
    await pause(1000); // longer than a double click, so the next two clicks are a new one
    await doubleClickAt(session, maximised.x + 300, maximised.y + 20);
    await until("the restored window", () => geometry().width === 1200);

    // A press on the button inside the bar is the button's, not a drag.
    const before = geometry();
    const buttonAt = await session.execute(
      "const r = document.getElementById('probe-button').getBoundingClientRect(); return [r.x + 4, r.y + 4];",
    );
    xdotool("mousemove", String(before.x + buttonAt[0]), String(before.y + buttonAt[1]));
    xdotool("click", "1");
    await until("the button's press", () => session.execute("return window.buttonPressed === 1;"));
    assert.deepEqual(geometry(), before);

    // The left border resizes the undecorated window.
    const edge = geometry();
    xdotool("mousemove", String(edge.x + 2), String(edge.y + 400));
    xdotool("mousedown", "1");
    for (let step = 1; step <= 10; step++) {
      xdotool("mousemove", String(edge.x + 2 - step * 10), String(edge.y + 400));
    }
    await holdAt("the border following the pointer", edge.x - 98, edge.y + 400, () => {
      return geometry().width === 1300;
    });
    await until("the wider window", () => geometry().width === 1300);

    // The page's minimise button iconifies the window.
    assert.deepEqual(await session.run("return window.keepShell.currentWindow().minimize();"), {
      value: null,
    });
    await until("the minimised window", () =>
      x("xprop", "-id", window, "_NET_WM_STATE").includes("_NET_WM_STATE_HIDDEN"),
    );
  });
} finally {
  manager.kill();
}
