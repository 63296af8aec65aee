// Real pointer events and window geometry on the test's X server, through xdotool.
import { execFileSync } from "node:child_process";

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

// Polls `check` every 50 ms for up to `ms`: its first truthy value, or null once the time is up.
export async function within(ms, check) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() >= deadline) return null;
    await pause(50);
  }
}

// Polls `check` until it gives a truthy value, which it returns. The bound, in time rather than
// in tries so that slow checks on a loaded machine do not shorten it, keeps a broken test finite.
export async function until(description, check, ms = 60000) {
  const value = await within(ms, check);
  if (!value) throw new Error(`gave up waiting: ${description}`);
  return value;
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

// The centre of the first visible window whose title matches `name`, in screen pixels.
export async function windowCentre(name) {
  const { x, y, width, height } = geometry(await findWindow(name));
  return [x + Math.floor(width / 2), y + Math.floor(height / 2)];
}

// Drags from the source window along the points, then releases.
export function drag(from, points) {
  xdotool("mousemove", String(from[0]), String(from[1]));
  xdotool("mousedown", "1");
  for (const [x, y] of points) xdotool("mousemove", "--sync", String(x), String(y));
  xdotool("mouseup", "1");
}

// `steps` points on the straight line from `from` to `to`, `to` included.
export function path(from, to, steps) {
  return Array.from({ length: steps }, (_, i) => [
    Math.round(from[0] + ((to[0] - from[0]) * (i + 1)) / steps),
    Math.round(from[1] + ((to[1] - from[1]) * (i + 1)) / steps),
  ]);
}
