// The model that the stand-in of Unreal's editor exports (and the demo depot holds) loads with the
// page's own FBX loader: one mesh with normals and its material.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { FBXLoader } from "../../ui/node_modules/three/examples/jsm/loaders/FBXLoader.js";

const file = readFileSync(
  new URL("../../tools/project-standins/SM_Anvil.fbx", import.meta.url),
);
const bytes = file.buffer.slice(
  file.byteOffset,
  file.byteOffset + file.byteLength,
);
const meshes = [];
new FBXLoader().parse(bytes, "").traverse((object) => {
  if (object.isMesh) meshes.push(object);
});
assert.deepEqual(
  meshes.map((mesh) => mesh.name),
  ["SM_Anvil"],
);
assert.equal(meshes[0].geometry.getAttribute("position").count, 36); // six quads, twelve triangles
assert.ok(meshes[0].geometry.getAttribute("normal"));
assert.equal(meshes[0].material.name, "M_Iron");
