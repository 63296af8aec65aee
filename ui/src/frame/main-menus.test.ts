import { describe, expect, test, vi } from "vitest";
import { mainMenus, type MenuActions } from "./main-menus";

function labels(overrides: Partial<MenuActions>) {
  const act = vi.fn();
  const actions = new Proxy(
    {
      dockOpen: false,
      dockTab: "log",
      conflicts: 0,
      hasProject: false,
      hasSolution: false,
      ...overrides,
    },
    { get: (target, key) => (key in target ? target[key as keyof typeof target] : act) },
  ) as MenuActions;
  return Object.fromEntries(
    mainMenus(actions).map((menu) => [menu.title, menu.entries.map((e) => e.label)]),
  );
}

describe("menus", () => {
  test("without a project, solution or conflicts: no Unreal Log, no Resolve entry, the build says so", () => {
    const menus = labels({});
    expect(menus.Window).toEqual(["Log", "Terminal"]);
    expect(menus.Actions).not.toContain("Resolve conflicts (0)");
    expect(menus.Tools[1]).toBe("Build Solution — no .sln");
  });
  test("with them: Unreal Log, the count of conflicts, and a tick on the dock's open tab", () => {
    const menus = labels({
      hasProject: true,
      hasSolution: true,
      conflicts: 2,
      dockOpen: true,
      dockTab: "unreal",
    });
    expect(menus.Window).toEqual(["Log", "Terminal", "✓ Unreal Log"]);
    expect(menus.Actions).toEqual([
      "Rescan changes",
      "Get Latest",
      "Commit (local)",
      "Submit to server",
      "Resolve conflicts (2)",
      "Revert All…",
      "Refresh",
    ]);
    expect(menus.Tools[1]).toBe("Build Solution (.sln)");
  });
});
