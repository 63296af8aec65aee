// The formats whose loaders read geometry alone: OBJ, STL and PLY.
import { MeshStandardMaterial, Mesh, type BufferGeometry, type Object3D } from "three";
import { OBJLoader } from "three/examples/jsm/loaders/OBJLoader.js";
import { PLYLoader } from "three/examples/jsm/loaders/PLYLoader.js";
import { STLLoader } from "three/examples/jsm/loaders/STLLoader.js";
import { modelText } from "./model-text";

function geometryMesh(geometry: BufferGeometry, vertexColors: boolean): Mesh {
  const material = new MeshStandardMaterial({ color: 0x9a8bf9, roughness: 0.5 });
  material.vertexColors = vertexColors;
  return new Mesh(geometry, material);
}

/** The model of an OBJ, STL or PLY file, by its extension. */
export function parseGeometryModel(bytes: ArrayBuffer, extension: string): Object3D {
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
