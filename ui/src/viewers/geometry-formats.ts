// The formats whose loaders read geometry alone and need no document: OBJ, STL and PLY. They parse
// on a worker (model-worker.ts), or in the page where no worker can run.
import { MeshStandardMaterial, Mesh, type BufferGeometry, type Object3D } from "three";
import { OBJLoader } from "three/examples/jsm/loaders/OBJLoader.js";
import { PLYLoader } from "three/examples/jsm/loaders/PLYLoader.js";
import { STLLoader } from "three/examples/jsm/loaders/STLLoader.js";

export const GEOMETRY_FORMATS = ["obj", "stl", "ply"];

/** Text in the encoding its byte-order mark, or its zero bytes, show: UTF-16 either way, else UTF-8. */
export function modelText(bytes: ArrayBuffer): string {
  const head = new Uint8Array(bytes, 0, Math.min(2, bytes.byteLength));
  const bigEndian = (head[0] === 0xfe && head[1] === 0xff) || (head[0] === 0 && head[1] > 0);
  const littleEndian = (head[0] === 0xff && head[1] === 0xfe) || (head[0] > 0 && head[1] === 0);
  const encoding = bigEndian ? "utf-16be" : littleEndian ? "utf-16le" : "utf-8";
  return new TextDecoder(encoding).decode(bytes);
}

function geometryMesh(geometry: BufferGeometry, vertexColors: boolean): Mesh {
  const material = new MeshStandardMaterial({ color: 0x9a8bf9, roughness: 0.5 });
  material.vertexColors = vertexColors;
  return new Mesh(geometry, material);
}

/** What the stage would work out on the page's thread: normals to be lit by, and bounds. */
function readyForStage(model: Object3D): Object3D {
  model.traverse((object) => {
    const geometry = (object as Mesh).geometry as BufferGeometry | undefined;
    if (!geometry) return;
    if ((object as Mesh).isMesh && !geometry.hasAttribute("normal"))
      geometry.computeVertexNormals();
    geometry.computeBoundingBox();
  });
  return model;
}

function parsed(bytes: ArrayBuffer, extension: string): Object3D {
  switch (extension) {
    case "obj":
      return new OBJLoader().parse(modelText(bytes));
    case "stl":
      return geometryMesh(new STLLoader().parse(bytes), false);
    default: {
      const geometry = new PLYLoader().parse(bytes);
      geometry.computeVertexNormals();
      return geometryMesh(geometry, geometry.hasAttribute("color"));
    }
  }
}

/** The model of a file in one of GEOMETRY_FORMATS, with its normals and bounds. */
export function parseGeometryModel(bytes: ArrayBuffer, extension: string): Object3D {
  return readyForStage(parsed(bytes, extension));
}
