// FBX files through the FBX loader, with bounded unpacking and a second try without the optional
// layers it trips over.
import type { LoadingManager, Object3D } from "three";
import { FBXLoader } from "three/examples/jsm/loaders/FBXLoader.js";
import { checkFbxArrays, isBinaryFbx, withoutFbxNodes } from "./fbx-binary";
import { modelText } from "./model-text";

// Layers the FBX loader reads without need and trips over when they lack a part (vertex colours
// without their index, a UV or normal layer without its index): dropped, colours first.
const OPTIONAL_FBX_LAYERS = [
  ["LayerElementColor"],
  ["LayerElementColor", "LayerElementUV", "LayerElementNormal"],
];

function withoutFbxLayers(bytes: Uint8Array, names: string[]): Uint8Array {
  if (isBinaryFbx(bytes)) return withoutFbxNodes(bytes, names);
  const pattern = new RegExp(`^(\\s*)(${names.join("|")}):`, "gm");
  return new TextEncoder().encode(
    modelText(bytes.buffer as ArrayBuffer).replace(pattern, "$1_$2:"),
  );
}

export function parseFbx(bytes: ArrayBuffer, manager: LoadingManager): Object3D {
  const view = new Uint8Array(bytes);
  if (isBinaryFbx(view)) checkFbxArrays(view);
  const parse = (data: ArrayBuffer) => new FBXLoader(manager).parse(data, "");
  try {
    return parse(bytes);
  } catch (first) {
    for (const names of OPTIONAL_FBX_LAYERS) {
      try {
        return parse(withoutFbxLayers(view, names).buffer as ArrayBuffer);
      } catch {
        // the next, wider set of layers
      }
    }
    throw first;
  }
}
