import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { Box3, BufferGeometry, Mesh, MeshStandardMaterial, Vector3 } from "three";
import { zipSync, zlibSync } from "three/examples/jsm/libs/fflate.module.js";
import { afterEach, describe, expect, test, vi } from "vitest";
import {
  NO_GEOMETRY,
  OUTSIDE_FILES,
  UNSUPPORTED_FORMAT,
  isLocalAddress,
  LocalLoads,
  modelExtension,
  parseModel,
} from "./model-formats";
import {
  framing,
  groupedCount,
  materialsOf,
  meshesOf,
  modelStats,
  prepareModel,
  textureLoaded,
  texturesOf,
} from "./model-stats";
import { TOO_LARGE_TO_SHOW, unpackBudget } from "./unpack-bounds";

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
    const { manager } = new LocalLoads();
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

describe("real files written by other tools", () => {
  // Sources in tests/fixtures/models/README.md.
  test.each([
    ["box-colours-7400.fbx", "binary FBX 7.4 whose vertex colours lack their index"],
    ["box-compressed.fbx", "binary FBX with compressed arrays"],
    ["box-utf16be.obj", "UTF-16 OBJ"],
    ["kwxport-vcolors.dae", "Collada whose TGA textures lie beside it"],
  ])("%s (%s) shows its 12 triangles, lit", async (name) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined); // the loaders' own reports
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const model = await parseModel(fixture(name), modelExtension(name));
    prepareModel(model);
    expect(modelStats(model).tris).toBe(12);
    for (const mesh of meshesOf(model)) {
      expect(mesh.geometry.getAttribute("normal")).toBeDefined();
      for (const material of materialsOf(mesh))
        expect(texturesOf(material).every(textureLoaded)).toBe(true);
    }
  });

  test("a texture that cannot be loaded leaves a neutral material in its place", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    // The loader's notice that this file is Z-up.
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const model = await parseModel(fixture("kwxport-vcolors.dae"), "dae");
    const materials = meshesOf(model).flatMap(materialsOf);
    expect(materials.some((m) => (m as MeshStandardMaterial).color?.getHex() === 0xb4b4b4)).toBe(
      true,
    );
  });

  test.each([
    ["box-external-buffer.gltf", OUTSIDE_FILES],
    ["points-only.obj", NO_GEOMETRY],
  ])("%s fails with %j, it is not shown empty", async (name, message) => {
    await expect(parseModel(fixture(name), modelExtension(name))).rejects.toThrow(message);
  });

  test("an OBJ without a face has no geometry", async () => {
    const text = new TextEncoder().encode("v 0 0 0\nv 1 0 0\nv 0 1 0\n").buffer as ArrayBuffer;
    await expect(parseModel(text, "obj")).rejects.toThrow(NO_GEOMETRY);
  });
});

describe("bounded unpacking", () => {
  test("16 times the file, at most 1 GiB", () => {
    expect(unpackBudget(1000)).toBe(16_000);
    expect(unpackBudget(64 << 20)).toBe(1 << 30);
  });

  // 32 MiB of zeros packs to about 32 KiB: 1,000 times the file.
  const ZEROS = new Uint8Array(32 << 20);

  test("a 3MF whose entry unpacks past the bound is too large to show", async () => {
    const bomb = zipSync({ "3D/3dmodel.model": ZEROS }, { level: 9 });
    expect(bomb.length).toBeLessThan(ZEROS.length / 100);
    await expect(parseModel(bomb.buffer as ArrayBuffer, "3mf")).rejects.toThrow(TOO_LARGE_TO_SHOW);
  });

  test("an FBX whose compressed array unpacks past the bound is too large to show", async () => {
    await expect(parseModel(fbxWithArray(zlibSync(ZEROS, { level: 9 })), "fbx")).rejects.toThrow(
      TOO_LARGE_TO_SHOW,
    );
  });
});

/** A binary FBX 7.4 of one node holding one compressed array of doubles. */
function fbxWithArray(packed: Uint8Array): ArrayBuffer {
  const header = new TextEncoder().encode("Kaydara FBX Binary  \0\x1a\0\0\0\0\0");
  const node = 13 + 1 + 13 + packed.length;
  const bytes = new Uint8Array(header.length + node + 13 + 13);
  const view = new DataView(bytes.buffer);
  bytes.set(header);
  view.setUint32(23, 7400, true);
  let at = 27;
  view.setUint32(at, at + node, true); // end of the node
  view.setUint32(at + 4, 1, true); // one property
  view.setUint32(at + 8, 1 + 12 + packed.length, true);
  bytes[at + 12] = 1;
  bytes[at + 13] = "V".charCodeAt(0);
  at += 14;
  bytes[at] = "d".charCodeAt(0);
  view.setUint32(at + 1, ZEROS_DOUBLES, true);
  view.setUint32(at + 5, 1, true); // deflated
  view.setUint32(at + 9, packed.length, true);
  bytes.set(packed, at + 13);
  return bytes.buffer;
}
const ZEROS_DOUBLES = (32 << 20) / 8;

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
