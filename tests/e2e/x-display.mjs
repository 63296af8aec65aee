// Real pointer events and window geometry on the test's X server, through xdotool.
import { execFileSync } from "node:child_process";

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

// Polls `check` until it gives a truthy value, which it returns; a bound keeps a broken test finite.
export async function until(description, check) {
  for (let attempt = 0; ; attempt++) {
    const value = await check();
    if (value) return value;
    if (attempt === 600) throw new Error(`gave up waiting: ${description}`);
    await pause(50);
  }
}

// The id of the first visible window whose title matches `name`, once there is one.
export function findWindow(name) {
  return until(`the window ${name}`, () => {
    try {
      return xdotool("search", "--onlyvisible", "--name", name).split("\n")[0];
    } catch {
      return "";
    }
  });
}

export function geometry(window) {
  const fields = Object.fromEntries(
    xdotool("getwindowgeometry", "--shell", window)
      .split("\n")
      .map((line) => line.split("=")),
  );
  return { x: +fields.X, y: +fields.Y, width: +fields.WIDTH, height: +fields.HEIGHT };
}
