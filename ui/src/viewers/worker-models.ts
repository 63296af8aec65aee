// What a worker makes of a model file: the formats whose loaders need no document for a model
// without textures, each parsed with the normals and bounds the stage would otherwise work out on
// the page's thread.
import { LoadingManager, type BufferGeometry, type Mesh, type Object3D } from "three";
import { parseFbx } from "./fbx-model";
import { parseGeometryModel } from "./geometry-formats";

export const WORKER_FORMATS = ["obj", "stl", "ply", "fbx"];

export function workerModel(bytes: ArrayBuffer, extension: string): Object3D {
  // No texture can load without a document: a textured FBX fails here and is parsed in the page.
  const model =
    extension === "fbx"
      ? parseFbx(bytes, new LoadingManager())
      : parseGeometryModel(bytes, extension);
  model.traverse((object) => {
    const geometry = (object as Mesh).geometry as BufferGeometry | undefined;
    if (!geometry) return;
    if ((object as Mesh).isMesh && !geometry.hasAttribute("normal"))
      geometry.computeVertexNormals();
    geometry.computeBoundingBox();
  });
  return model;
}
