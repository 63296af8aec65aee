import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { Box3, BufferGeometry, Mesh, Vector3 } from "three";
import { afterEach, describe, expect, test, vi } from "vitest";
import {
  UNSUPPORTED_FORMAT,
  isLocalAddress,
  localOnlyManager,
  modelExtension,
  parseModel,
} from "./model-formats";
import { framing, groupedCount, modelStats, prepareModel } from "./model-stats";

// Vitest runs in ui/.
const FIXTURES = resolve("../tests/fixtures/models");

function fixture(name: string): ArrayBuffer {
  // Copied into a buffer of the page's own realm, as the shell's answers are.
  return Uint8Array.from(readFileSync(resolve(FIXTURES, name))).buffer;
}

afterEach(() => vi.restoreAllMocks());

describe("model loading", () => {
  // The same unit cube of 12 triangles in every format the viewer reads.
  test.each([
    ["cube.fbx", 1],
    ["cube.obj", 1],
    ["cube.gltf", 1],
    ["cube.glb", 1],
    ["cube.stl", 1],
    ["cube.ply", 1],
    ["cube.3mf", 1],
    ["cube.dae", 1],
  ])("%s loads as a cube of 12 triangles", async (name, meshes) => {
    const model = await parseModel(fixture(name), modelExtension(name));
    prepareModel(model);
    const stats = modelStats(model);
    expect(stats.tris).toBe(12);
    expect(stats.meshes).toBe(meshes);
    expect(stats.mats).toBeGreaterThanOrEqual(1);
    const size = new Box3().setFromObject(model).getSize(new Vector3());
    expect(Math.max(size.x, size.y, size.z)).toBeCloseTo(1);
  });

  test("PLY vertex colours are used; STL and PLY get the lilac material", async () => {
    const ply = (await parseModel(fixture("cube.ply"), "ply")) as Mesh;
    const material = ply.material as import("three").MeshStandardMaterial;
    expect(material.vertexColors).toBe(true);
    expect(material.color.getHex()).toBe(0x9a8bf9);
    expect(ply.geometry.getAttribute("normal")).toBeDefined();
  });

  test.each([
    ["wheel.FBX", undefined, "fbx"],
    ["chair.uasset", "fbx", "fbx"],
    ["scene.tar.gltf", undefined, "gltf"],
    ["README", undefined, "readme"],
  ])("the loader of %s (forced %s) is %s", (name, forced, extension) => {
    expect(modelExtension(name, forced)).toBe(extension);
  });

  test.each([
    ["a format the viewer does not read", "cube.obj", "usd", UNSUPPORTED_FORMAT],
    ["a Collada file that yields no scene", "cube.obj", "dae", "Collada: empty scene"],
  ])("%s fails with its text", async (_, name, extension, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined); // the loader's own report
    await expect(parseModel(fixture(name), extension)).rejects.toThrow(message);
  });

  test.each(["glb", "gltf", "fbx", "3mf"])(
    "a broken .%s file fails, it is not shown empty",
    async (extension) => {
      const junk = new TextEncoder().encode("this is not a model at all").buffer as ArrayBuffer;
      await expect(parseModel(junk, extension)).rejects.toBeTruthy();
    },
  );

  test("loaders reach only blob: and data: addresses", async () => {
    expect(isLocalAddress("blob:keep://localhost/1")).toBe(true);
    expect(isLocalAddress("DATA:,x")).toBe(true);
    expect(isLocalAddress("https://example.com/t.png")).toBe(false);
    expect(isLocalAddress("cube.bin")).toBe(false);
    const manager = localOnlyManager();
    expect(manager.resolveURL("data:,1")).toBe("data:,1");
    expect(manager.resolveURL("https://example.com/t.png")).toMatch(/^data:/);
    // A glTF whose buffer lies in a file beside it is not fetched from the page's origin.
    const fetched: string[] = [];
    vi.spyOn(globalThis, "fetch").mockImplementation((input) => {
      fetched.push(String(input instanceof Request ? input.url : input));
      return Promise.resolve(new Response(new ArrayBuffer(0)));
    });
    await parseModel(fixture("cube-external.gltf"), "gltf").catch(() => undefined);
    expect(fetched.length).toBeGreaterThan(0);
    expect(fetched.every(isLocalAddress)).toBe(true);
  });
});

describe("model counts and framing", () => {
  test("a mesh with an empty material list gets the default material, counted once", () => {
    const a = new Mesh(new BufferGeometry(), []);
    const b = new Mesh(new BufferGeometry(), []);
    const group = new Mesh();
    group.add(a, b);
    group.geometry = undefined as unknown as BufferGeometry;
    prepareModel(a.parent!);
    expect(a.material).toBe(b.material);
    expect(modelStats(group).mats).toBe(1);
  });

  test("a model of zero size is framed as one of size 1", () => {
    const { size, position, target } = framing(new Box3());
    expect(size).toBe(1);
    expect(position.toArray().map((v) => +v.toFixed(3))).toEqual([1.68, 1.365, 2.1]);
    expect(target.toArray()).toEqual([0, 0, 0]);
  });

  test("counts are grouped by three digits with a no-break space", () => {
    expect(groupedCount(12345)).toBe("12\u00a0345");
    expect(groupedCount(1234567)).toBe("1\u00a0234\u00a0567");
    expect(groupedCount(0)).toBe("0");
  });
});
