import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import {
  Bone,
  Box3,
  BoxGeometry,
  DirectionalLight,
  Group,
  LineSegments,
  Mesh,
  MeshStandardMaterial,
  Points,
  Skeleton,
  SkinnedMesh,
  Texture,
  type Material,
  type Object3D,
} from "three";
import { describe, expect, test } from "vitest";
import { modelData, modelFromData } from "./model-transfer";
import { workerModel } from "./worker-models";
import { materialsOf, meshesOf, modelStats } from "./model-stats";

const FIXTURES = resolve("../tests/fixtures/models");
const fixture = (name: string) => Uint8Array.from(readFileSync(resolve(FIXTURES, name))).buffer;

// Two materials on one mesh, a line and a point cloud beside it.
const MIXED_OBJ = `o Mixed
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 2
usemtl red
f 1 2 3
usemtl blue
f 1 3 4
o Edge
l 1 5
o Dots
p 2 4
`;

/** What the viewer reads of a model: its parts' kinds and names, materials, counts and extent. */
function shape(model: Object3D) {
  const parts: unknown[] = [];
  model.traverse((object) => {
    const drawn = object as Mesh;
    parts.push({
      kind:
        object instanceof LineSegments
          ? "lines"
          : object instanceof Points
            ? "points"
            : object.type,
      name: object.name,
      place: [object.position, object.quaternion, object.scale].map((part) => part.toArray()),
      attributes: drawn.geometry
        ? Object.fromEntries(
            Object.entries(drawn.geometry.attributes).map(([key, value]) => [
              key,
              [...value.array],
            ]),
          )
        : null,
      groups: drawn.geometry?.groups,
      materials: drawn.material
        ? [drawn.material].flat().map((material: Material) => ({
            type: material.type,
            name: material.name,
            vertexColors: material.vertexColors,
            color: (material as { color?: { getHex(): number } }).color?.getHex(),
          }))
        : null,
    });
  });
  return {
    parts,
    stats: modelStats(model),
    box: new Box3().setFromObject(model).toJSON(),
    normals: meshesOf(model).every((mesh) => mesh.geometry.hasAttribute("normal")),
  };
}

describe("a model crossing between threads", () => {
  test.each([
    ["cube.obj", () => fixture("cube.obj"), "obj"],
    ["a mixed OBJ", () => new TextEncoder().encode(MIXED_OBJ).buffer as ArrayBuffer, "obj"],
    ["points-only.obj", () => fixture("points-only.obj"), "obj"],
    ["a UTF-16 OBJ", () => fixture("box-utf16be.obj"), "obj"],
    ["cube.stl", () => fixture("cube.stl"), "stl"],
    ["cube.ply", () => fixture("cube.ply"), "ply"],
    ["cube.fbx", () => fixture("cube.fbx"), "fbx"],
    ["a binary FBX with vertex colours", () => fixture("box-colours-7400.fbx"), "fbx"],
    ["a compressed binary FBX", () => fixture("box-compressed.fbx"), "fbx"],
  ])("%s is made again as it was parsed", (_, bytes, extension) => {
    const parsed = workerModel(bytes(), extension);
    parsed.position.set(1, 2, 3);
    parsed.rotation.set(0.5, 0, 0);
    parsed.scale.set(2, 2, 2);
    const before = shape(parsed);
    // The data as a worker's message carries it.
    const { data, transfer } = modelData(parsed);
    const made = modelFromData(structuredClone(data, { transfer }));
    expect(shape(made)).toEqual(before);
    expect(before.normals).toBe(true);
    for (const mesh of meshesOf(made)) expect(mesh.geometry.boundingBox).not.toBeNull();
  });

  test("a mixed OBJ keeps a material per group and its lines and points", () => {
    const bytes = new TextEncoder().encode(MIXED_OBJ).buffer as ArrayBuffer;
    const made = modelFromData(structuredClone(modelData(workerModel(bytes, "obj")).data));
    const mesh = meshesOf(made)[0];
    expect(materialsOf(mesh).map((material) => material.name)).toEqual(["red", "blue"]);
    expect(mesh.geometry.groups.map((group) => group.materialIndex)).toEqual([0, 1]);
    const kinds: string[] = [];
    made.traverse((object) => kinds.push(object.type));
    expect(kinds).toEqual(["Group", "Mesh", "LineSegments", "Points"]);
  });

  const skinned = () => {
    const bone = new Bone();
    const mesh = new SkinnedMesh(new BoxGeometry());
    mesh.add(bone);
    mesh.bind(new Skeleton([bone]));
    return mesh;
  };
  const morphing = () => {
    const geometry = new BoxGeometry();
    geometry.morphAttributes.position = [geometry.getAttribute("position").clone()];
    return new Mesh(geometry);
  };
  test.each([
    ["a skinned mesh", skinned],
    ["a light", () => new Group().add(new Mesh(new BoxGeometry()), new DirectionalLight())],
    [
      "a textured material",
      () => new Mesh(new BoxGeometry(), new MeshStandardMaterial({ map: new Texture() })),
    ],
    ["morph targets", morphing],
  ])("%s does not cross: the page makes that model itself", (_, model) => {
    expect(() => modelData(model())).toThrow(/does not cross|do not cross/);
  });

  test("an FBX that names a texture goes to the page before its tree is read", () => {
    expect(() => workerModel(fixture("max-textured.fbx"), "fbx")).toThrow(
      "Textures load in the page",
    );
  });
});
