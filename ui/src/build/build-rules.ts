// Rules of the build display: the configurations offered, line colours and the solution's name.

export const BUILD_CONFIGS = [
  { config: "Development Editor", description: "Editor build for working in-engine (default)" },
  { config: "Development", description: "Standalone game, dev config" },
  { config: "DebugGame", description: "Game with debuggable game code" },
  { config: "Shipping", description: "Optimized release build" },
] as const;

export type BuildLineClass = "err" | "warn" | "ok" | "";

/** A word bounded by anything but an ASCII letter, digit or underscore. */
function hasWord(text: string, word: string): boolean {
  return new RegExp(`(^|[^A-Za-z0-9_])${word}($|[^A-Za-z0-9_])`).test(text);
}

/** Errors win over warnings, warnings over successes. */
export function buildLineClass(line: string): BuildLineClass {
  const lowered = line.toLowerCase();
  if (lowered.includes(": error ") || hasWord(lowered, "failed") || lowered.includes("✗")) {
    return "err";
  }
  if (hasWord(lowered, "warning")) return "warn";
  if (lowered.includes("succeeded") || lowered.includes("✓")) return "ok";
  return "";
}

/** The last segment of the solution path, backslashes read as slashes. */
export function solutionFileName(path: string): string {
  const slashed = path.replace(/\\/g, "/");
  return slashed.slice(slashed.lastIndexOf("/") + 1) || "solution";
}

/** The style modifier of the icon box and the chip: running, succeeded or failed. */
export function buildStateClass(building: boolean, ok: boolean | null): string {
  if (building) return "run";
  if (ok === true) return "ok";
  if (ok === false) return "fail";
  return "";
}
