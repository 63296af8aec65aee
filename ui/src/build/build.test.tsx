import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { click, press, render, type Mounted } from "../test/render";
import { installShellMock, type ShellMock } from "../test/shell-mock";
import { useBuild, type BuildPlace } from "../frame/dock-places";
import type { FrameServices } from "../frame/frame-services";
import { buildLineClass, solutionFileName } from "./build-rules";

let shell: ShellMock;
let view: Mounted;
let build: BuildPlace;
const toast = vi.fn();

// The build as the main window mounts it.
function Harness({ sln }: { sln: string }) {
  build = useBuild({ solutionPath: sln, showToast: toast } as unknown as FrameServices);
  return <>{build.view}</>;
}

function runBuild(config: string) {
  act(() => build.startBuild());
  click(view.container.querySelector(`[data-config="${config}"]`)!);
}

const emit = (line: string, done = false, ok = false) =>
  act(() => shell.emit("build-log", { line, done, ok }));

beforeEach(() => {
  shell = installShellMock();
  toast.mockReset();
});
afterEach(() => view?.unmount());

describe("line colours", () => {
  test.each([
    ["Source.cpp(12): error C2065: 'x': undeclared identifier", "err"],
    ["    0 Warning(s)", "warn"],
    ["    1 warnings", ""],
    ["✓ Build succeeded.", "ok"],
    ["✗ Build FAILED.", "err"],
    ["Build failed; the rest succeeded", "err"],
    ["Task 'Exec' failed_step", ""],
    ["warning_level=3", ""],
    ["Build succeeded.", "ok"],
    ["MSBuild: /usr/bin/msbuild", ""],
  ])("%s", (line, colour) => {
    expect(buildLineClass(line)).toBe(colour);
  });

  test.each([
    ["C:\\Projects\\Game\\Game.sln", "Game.sln"],
    ["/ws/Game/Game.sln", "Game.sln"],
    ["C:\\Projects\\Game\\", "solution"],
    ["", "solution"],
  ])("the file name of %j is %j", (path, name) => {
    expect(solutionFileName(path)).toBe(name);
  });
});

describe("build flow", () => {
  test("without a solution the toast shows and no picker", () => {
    view = render(<Harness sln="" />);
    act(() => build.startBuild());
    expect(toast).toHaveBeenCalledWith(
      "No .sln found in the working folder. Choose the project folder first.",
      true,
    );
    expect(view.find("build-picker")).toBeNull();
  });

  test("the picker offers the configurations and closes by Escape or the backdrop", () => {
    view = render(<Harness sln="/ws/Game.sln" />);
    act(() => build.startBuild());
    const names = [...view.container.querySelectorAll(".pi-name")].map((e) => e.textContent);
    expect(names).toEqual([
      "Development Editor · Win64",
      "Development · Win64",
      "DebugGame · Win64",
      "Shipping · Win64",
    ]);
    click(view.container.querySelector(".picker-head")!);
    expect(view.find("build-picker")).not.toBeNull();
    press(document, { key: "Escape" });
    expect(view.find("build-picker")).toBeNull();
    act(() => build.startBuild());
    click(view.get("build-picker"));
    expect(view.find("build-picker")).toBeNull();
  });

  test("a build streams its lines, survives the chip and ends with its result", () => {
    view = render(<Harness sln={"C:\\Game\\Game.sln"} />);
    runBuild("Development Editor");
    expect(shell.calls.at(-1)).toEqual({
      command: "build_sln",
      args: { path: "C:\\Game\\Game.sln", config: "Development Editor" },
    });
    expect(view.get("build-title").textContent).toBe("Building…");
    expect(view.container.querySelector(".build-sln")?.textContent).toBe("Game.sln");
    expect(view.get("build-window").textContent).toContain("Starting MSBuild…");
    const close = view.get("build-close") as HTMLButtonElement;
    expect(close.disabled).toBe(true);
    expect(close.title).toBe("Building…");

    emit("MSBuild: /usr/bin/msbuild");
    emit("Game.cpp(3): warning C4100: unused");
    click(view.container.querySelector(".modal-back")!);
    press(document, { key: "Escape" });
    expect(view.find("build-window")).not.toBeNull();
    click(view.get("build-minimize"));
    expect(view.get("build-chip").className).toBe("buildchip run");
    expect(view.get("build-chip").textContent).toBe("Building…");
    emit("✓ Build succeeded.", true, true);
    expect(view.get("build-chip").className).toBe("buildchip ok");
    expect(view.get("build-chip").textContent).toBe("✓Build succeeded");
    click(view.get("build-chip"));
    const lines = view.container.querySelectorAll('[data-testid="build-line"]');
    expect([...lines].map((line) => [line.textContent, line.className])).toEqual([
      ["MSBuild: /usr/bin/msbuild", "build-ln"],
      ["Game.cpp(3): warning C4100: unused", "build-ln warn"],
      ["✓ Build succeeded.", "build-ln ok"],
    ]);
    expect(view.get("build-title").textContent).toBe("Build succeeded");
    expect((view.get("build-close") as HTMLButtonElement).disabled).toBe(false);
    click(view.get("build-close"));
    expect(view.find("build-window")).toBeNull();
  });

  test("a failed build shows its failure; the chip closes while building too", () => {
    view = render(<Harness sln="/ws/Game.sln" />);
    runBuild("Shipping");
    click(view.get("build-minimize"));
    click(view.get("build-chip-close"));
    expect(view.find("build-chip")).toBeNull();
    runBuild("Shipping");
    emit("Failed to start MSBuild: No such file or directory (os error 2)", true, false);
    expect(view.get("build-title").textContent).toBe("Build failed");
    expect(view.container.querySelector(".build-ic")?.className).toBe("build-ic fail");
    click(view.get("build-minimize"));
    expect(view.get("build-chip").textContent).toBe("✗Build failed");
  });

  test("the 4,002nd line drops the oldest, leaving 4,001", () => {
    view = render(<Harness sln="/ws/Game.sln" />);
    runBuild("Development");
    act(() => {
      for (let i = 1; i <= 4002; i++)
        shell.emit("build-log", { line: `l${i}`, done: false, ok: false });
    });
    const lines = view.container.querySelectorAll('[data-testid="build-line"]');
    expect(lines).toHaveLength(4001);
    expect(lines[0]!.textContent).toBe("l2");
  });
});
