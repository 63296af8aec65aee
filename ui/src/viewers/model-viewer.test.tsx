// The viewer's states and toggles; the WebGL scene itself is exercised in the real window.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { click, render, settle, type Mounted } from "../test/render";
import { installShellMock, type ShellMock } from "../test/shell-mock";
import { ModelViewer } from "./ModelViewer";

const scenes = vi.hoisted(
  () =>
    [] as {
      show: ReturnType<typeof vi.fn>;
      dispose: ReturnType<typeof vi.fn>;
      toggleGrid: ReturnType<typeof vi.fn>;
    }[],
);
vi.mock("./model-scene", () => ({
  createModelScene: () => {
    const scene = {
      show: vi.fn(() => ({ tris: 12345, verts: 1234567, meshes: 2, mats: 3 })),
      toggleWire: vi.fn(),
      toggleGrid: vi.fn(),
      reset: vi.fn(),
      resize: vi.fn(),
      dispose: vi.fn(),
    };
    scenes.push(scene);
    return scene;
  },
}));
vi.mock("./model-formats", async (original) => ({
  ...(await original<typeof import("./model-formats")>()),
  parseModel: vi.fn((bytes: ArrayBuffer, extension: string) =>
    extension === "fbx" && bytes.byteLength > 0
      ? Promise.resolve({ name: "model" })
      : Promise.reject(new Error(`cannot parse ${extension}`)),
  ),
}));

let shell: ShellMock;
let view: Mounted | undefined;
beforeEach(() => {
  shell = installShellMock();
  scenes.length = 0;
});
afterEach(() => {
  view?.unmount();
  view = undefined;
});

/** The viewer parses after the loading frame is painted: a frame and a turn later. */
async function parsed(): Promise<void> {
  await act(() => new Promise((resume) => setTimeout(resume, 50)));
  await settle();
}

const cells = () =>
  [...view!.container.querySelectorAll(".assetmeta .v")].map((cell) => cell.textContent);

describe("ModelViewer", () => {
  test("an Unreal export loads with the FBX loader, is labelled by the asset, and shows its counts", async () => {
    view = render(
      <ModelViewer
        depot="//d/Chair.uasset"
        name="Chair.uasset"
        bytes={new Uint8Array(4).buffer}
        forceExt="fbx"
      />,
    );
    expect(view.container.textContent).toContain("Loading model…");
    await parsed();
    expect(view.container.querySelector(".lbl2")!.textContent).toBe("3D · UASSET");
    expect(cells()).toEqual(["12\u00a0345", "1\u00a0234\u00a0567", "2 · 3", "three.js · PBR"]);
    expect(shell.calls).toEqual([]);
    expect(view.get("model-stats").dataset.state).toBe("ok");
  });

  test("a broken file shows the loader's message, hides the tools and counts zero", async () => {
    shell.answer("read_depot", () => Promise.resolve(new Uint8Array(3)));
    view = render(<ModelViewer depot="//d/broken.glb" name="broken.glb" />);
    await parsed();
    expect(view.get("model-error").textContent).toBe("cannot parse glb");
    expect(view.find("model-grid")).toBeNull();
    expect(cells().slice(0, 3)).toEqual(["0", "0", "0 · 0"]);
  });

  test("the native read error is shown as it came", async () => {
    shell.answer("print_depot", () =>
      Promise.reject("File is too large to preview (70 MB, limit 64 MB)"),
    );
    view = render(<ModelViewer depot="//d/big.fbx" name="big.fbx" spec="//d/big.fbx#3" />);
    await parsed();
    expect(view.get("model-error").textContent).toBe(
      "File is too large to preview (70 MB, limit 64 MB)",
    );
  });

  test("the grid toggle carries over to the next model; the old scene is disposed first", async () => {
    shell.answer("read_depot", () => Promise.resolve(new Uint8Array(5)));
    view = render(<ModelViewer depot="//d/a.fbx" name="a.fbx" />);
    await parsed();
    click(view.get("model-grid"));
    expect(scenes[0].toggleGrid).toHaveBeenCalledWith(false);
    act(() => view!.root.render(<ModelViewer depot="//d/b.fbx" name="b.fbx" />));
    await parsed();
    expect(scenes[0].dispose).toHaveBeenCalled();
    expect(scenes[1].show).toHaveBeenCalledWith({ name: "model" }, false, false);
    view.unmount();
    view = undefined;
    expect(scenes[1].dispose).toHaveBeenCalled();
  });

  test("the next model shows loading and no counts from its first frame", async () => {
    shell.answer("read_depot", () => Promise.resolve(new Uint8Array(5)));
    view = render(<ModelViewer depot="//d/a.fbx" name="a.fbx" />);
    await parsed();
    expect(view.get("model-stats").dataset.state).toBe("ok");
    const states: string[] = [];
    const strip = view.get("model-stats");
    const observer = new MutationObserver(() =>
      states.push(`${strip.dataset.state} ${cells().slice(0, 3).join(" ")}`),
    );
    observer.observe(strip, {
      attributes: true,
      subtree: true,
      characterData: true,
      childList: true,
    });
    act(() => view!.root.render(<ModelViewer depot="//d/b.fbx" name="b.fbx" />));
    await settle();
    expect(strip.dataset.state).toBe("loading");
    expect(cells().slice(0, 3)).toEqual(["0", "0", "0 · 0"]);
    await parsed();
    observer.disconnect();
    expect(strip.dataset.state).toBe("ok");
    // Never the old counts while the new model loads.
    expect(
      states.filter((seen) => seen.startsWith("loading") && !seen.endsWith("0 0 0 · 0")),
    ).toEqual([]);
  });
});
