// The viewer's states and toggles; the WebGL scene itself is exercised in the real window.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { click, render, settle, type Mounted } from "../test/render";
import { installShellMock, type ShellMock } from "../test/shell-mock";
import { BufferAttribute, BufferGeometry, Mesh } from "three";
import { parseModel } from "./model-formats";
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
// An FBX file with bytes parses to an empty group named "model"; any other fails.
const parseFbx = vi.hoisted(
  () => async (bytes: ArrayBuffer, extension: string) =>
    extension === "fbx" && bytes.byteLength > 0
      ? Object.assign(new (await import("three")).Group(), { name: "model" })
      : Promise.reject(new Error(`cannot parse ${extension}`)),
);
vi.mock("./model-formats", async (original) => ({
  ...(await original<typeof import("./model-formats")>()),
  parseModel: vi.fn(parseFbx),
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
    expect(scenes[1].show).toHaveBeenCalledWith(
      expect.objectContaining({ name: "model" }),
      false,
      false,
    );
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

describe("ModelViewer's memory", () => {
  // The page's engine frees a buffer by detaching it with transfer(), which this Node lacks: the
  // stand-in detaches it the same way, by a transferring clone.
  const own = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, "transfer");
  beforeEach(() => {
    vi.mocked(parseModel).mockClear();
    if (own) return;
    Object.defineProperty(ArrayBuffer.prototype, "transfer", {
      configurable: true,
      value(this: ArrayBuffer) {
        return structuredClone(this, { transfer: [this] });
      },
    });
  });
  afterEach(() => {
    if (!own) delete (ArrayBuffer.prototype as { transfer?: unknown }).transfer;
  });

  /** Each parse gives a mesh whose positions view the file's bytes and whose normals are its own. */
  function parsesToMeshes(): { bytes: ArrayBuffer; mesh: Mesh }[] {
    const parses: { bytes: ArrayBuffer; mesh: Mesh }[] = [];
    vi.mocked(parseModel).mockImplementation((bytes) => {
      const geometry = new BufferGeometry();
      geometry.setAttribute("position", new BufferAttribute(new Float32Array(bytes), 3));
      geometry.setAttribute("normal", new BufferAttribute(new Float32Array(3), 3));
      const mesh = new Mesh(geometry);
      parses.push({ bytes, mesh });
      return Promise.resolve(mesh);
    });
    return parses;
  }
  const arrays = (mesh: Mesh) =>
    ["position", "normal"].map((name) => mesh.geometry.getAttribute(name).array.length);
  afterEach(() => vi.mocked(parseModel).mockImplementation(parseFbx));

  test("a model read by the viewer is freed when the next replaces it; bytes a caller gave stay whole", async () => {
    const parses = parsesToMeshes();
    shell.answer("read_depot", () => Promise.resolve(new ArrayBuffer(12)));
    view = render(<ModelViewer depot="//d/a.glb" name="a.glb" />);
    await parsed();
    expect(arrays(parses[0].mesh)).toEqual([3, 3]);
    const given = new ArrayBuffer(24);
    act(() =>
      view!.root.render(
        <ModelViewer depot="//d/Chair.uasset" name="Chair.uasset" bytes={given} forceExt="fbx" />,
      ),
    );
    await parsed();
    expect(parses[0].bytes.byteLength).toBe(0);
    expect(arrays(parses[0].mesh)).toEqual([0, 0]);
    view.unmount();
    view = undefined;
    // The caller may show its bytes again: only the arrays the model made of its own are freed.
    expect(given.byteLength).toBe(24);
    expect(arrays(parses[1].mesh)).toEqual([6, 0]);
  });

  test("bytes that arrive after the viewer moved on are freed unparsed", async () => {
    parsesToMeshes();
    const late = new ArrayBuffer(12);
    let arrive = (_: ArrayBuffer) => {};
    shell.answer("read_depot", () => new Promise((resolve) => (arrive = resolve)));
    view = render(<ModelViewer depot="//d/a.glb" name="a.glb" />);
    await settle();
    view.unmount();
    view = undefined;
    arrive(late);
    await parsed();
    expect(late.byteLength).toBe(0);
    expect(parseModel).not.toHaveBeenCalled();
  });
});
