// Turns a model file's bytes into a three.js object, with the loader its extension names.
import {
  LoadingManager,
  Mesh,
  MeshStandardMaterial,
  type BufferGeometry,
  type Object3D,
} from "three";
import { ColladaLoader } from "three/examples/jsm/loaders/ColladaLoader.js";
import { FBXLoader } from "three/examples/jsm/loaders/FBXLoader.js";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import { OBJLoader } from "three/examples/jsm/loaders/OBJLoader.js";
import { PLYLoader } from "three/examples/jsm/loaders/PLYLoader.js";
import { STLLoader } from "three/examples/jsm/loaders/STLLoader.js";
import { ThreeMFLoader } from "three/examples/jsm/loaders/3MFLoader.js";

export const UNSUPPORTED_FORMAT = "Format not supported by the viewer";

/** The extension that picks the loader: the forced one, else the name's own, lower-cased. */
export function modelExtension(name: string, forceExt?: string): string {
  if (forceExt) return forceExt;
  const lowered = name.toLowerCase();
  return lowered.slice(lowered.lastIndexOf(".") + 1);
}

export function isLocalAddress(url: string): boolean {
  return /^(blob|data):/i.test(url);
}

// Anything a model names by another address (a texture beside it, an external buffer, a web
// address) would be fetched from the page's origin or the network: it gets an empty answer instead.
const BLOCKED = "data:application/octet-stream,";

/** A loading manager of its own for each load, which lets loaders fetch only blob: and data:. */
export function localOnlyManager(): LoadingManager {
  const manager = new LoadingManager();
  manager.setURLModifier((url) => (isLocalAddress(url) ? url : BLOCKED));
  return manager;
}

function meshMaterial(): MeshStandardMaterial {
  return new MeshStandardMaterial({ color: 0x9a8bf9, roughness: 0.5 });
}

function geometryMesh(geometry: BufferGeometry, vertexColors: boolean): Mesh {
  const material = meshMaterial();
  material.vertexColors = vertexColors;
  return new Mesh(geometry, material);
}

export async function parseModel(bytes: ArrayBuffer, extension: string): Promise<Object3D> {
  const text = () => new TextDecoder().decode(bytes);
  switch (extension) {
    case "glb":
    case "gltf":
      return (await new GLTFLoader(localOnlyManager()).parseAsync(bytes, "")).scene;
    case "obj":
      return new OBJLoader(localOnlyManager()).parse(text());
    case "fbx":
      return new FBXLoader(localOnlyManager()).parse(bytes, "");
    case "dae": {
      const collada = new ColladaLoader(localOnlyManager()).parse(text(), "");
      if (!collada?.scene) throw new Error("Collada: empty scene");
      return collada.scene;
    }
    case "3mf":
      return new ThreeMFLoader(localOnlyManager()).parse(bytes);
    case "stl":
      return geometryMesh(new STLLoader().parse(bytes), false);
    case "ply": {
      const geometry = new PLYLoader().parse(bytes);
      geometry.computeVertexNormals();
      return geometryMesh(geometry, geometry.hasAttribute("color"));
    }
    default:
      throw new Error(UNSUPPORTED_FORMAT);
  }
}
