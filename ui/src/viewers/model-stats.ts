// Counts and camera placement of a loaded model.
import {
  Box3,
  MeshStandardMaterial,
  Vector3,
  type Material,
  type Mesh,
  type Object3D,
} from "three";

export interface ModelStats {
  tris: number;
  verts: number;
  meshes: number;
  mats: number;
}

export const NO_STATS: ModelStats = { tris: 0, verts: 0, meshes: 0, mats: 0 };

export function meshesOf(model: Object3D): Mesh[] {
  const meshes: Mesh[] = [];
  model.traverse((object) => {
    if ((object as Mesh).isMesh) meshes.push(object as Mesh);
  });
  return meshes;
}

export function materialsOf(mesh: Mesh): Material[] {
  const material = mesh.material as Material | Material[] | undefined;
  if (!material) return [];
  return Array.isArray(material) ? material : [material];
}

/** Every mesh casts and receives shadows; one without a material gets the default lilac one. */
export function prepareModel(model: Object3D): void {
  let fallback: MeshStandardMaterial | null = null;
  for (const mesh of meshesOf(model)) {
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    if (materialsOf(mesh).length > 0) continue;
    fallback ??= new MeshStandardMaterial({ color: 0x9a8bf9, roughness: 0.5, metalness: 0.05 });
    mesh.material = fallback;
  }
}

export function modelStats(model: Object3D): ModelStats {
  let tris = 0;
  let verts = 0;
  let meshes = 0;
  const materials = new Set<Material>();
  for (const mesh of meshesOf(model)) {
    const geometry = mesh.geometry;
    if (!geometry) continue;
    meshes++;
    const positions = geometry.getAttribute("position")?.count ?? 0;
    verts += positions;
    tris += geometry.index ? geometry.index.count / 3 : positions / 3;
    for (const material of materialsOf(mesh)) materials.add(material);
  }
  return { tris: Math.round(tris), verts, meshes, mats: materials.size };
}

/** Where the camera stands for a model whose box is measured: size R, position and target. */
export function framing(box: Box3): { size: number; position: Vector3; target: Vector3 } {
  const dimensions = box.isEmpty() ? new Vector3() : box.getSize(new Vector3());
  const size = Math.max(dimensions.x, dimensions.y, dimensions.z) || 1;
  const distance = 2.1 * size;
  return {
    size,
    position: new Vector3(0.8 * distance, 0.65 * distance, distance),
    target: new Vector3(0, dimensions.y / 2, 0),
  };
}

/** "1 234 567": groups of three digits with a no-break space, whatever the interface language. */
export function groupedCount(value: number): string {
  return value.toLocaleString("ru");
}
