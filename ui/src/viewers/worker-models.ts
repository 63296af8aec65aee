// What a worker makes of a model file: the formats whose loaders need no document for a model
// without textures, each parsed with the normals and bounds the stage would otherwise work out on
// the page's thread.
import { LoadingManager, type BufferGeometry, type Mesh, type Object3D } from "three";
import { parseFbx } from "./fbx-model";
import { parseGeometryModel } from "./geometry-formats";

export const WORKER_FORMATS = ["obj", "stl", "ply", "fbx"];

// Whether `word` stands in the bytes as ASCII.
function mentions(bytes: Uint8Array, word: string): boolean {
  const codes = [...word].map((letter) => letter.charCodeAt(0));
  for (let at = bytes.indexOf(codes[0]); at >= 0; at = bytes.indexOf(codes[0], at + 1)) {
    if (codes.every((code, offset) => bytes[at + offset] === code)) return true;
  }
  return false;
}

/** The model, ready for the stage; throws for a file that must be parsed in the page. */
export function workerModel(bytes: ArrayBuffer, extension: string): Object3D {
  // No texture loads without a document. An FBX that names one would fail only after its whole
  // tree was read: it goes to the page at once.
  if (extension === "fbx" && mentions(new Uint8Array(bytes), "Texture"))
    throw new Error("Textures load in the page");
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
