// Counts, materials, disposal and camera placement of a loaded model.
import {
  Box3,
  MeshStandardMaterial,
  Vector3,
  type Material,
  type Mesh,
  type Object3D,
  type Texture,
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

export function texturesOf(material: Material): Texture[] {
  return Object.values(material).filter(
    (value): value is Texture =>
      Boolean(value) && typeof value === "object" && "isTexture" in value,
  );
}

/** Whether a texture has its picture: an image that decoded, or a data texture with its data. */
export function textureLoaded(texture: Texture): boolean {
  const image = texture.image as unknown;
  if (image === null || image === undefined) return false;
  if (typeof HTMLImageElement !== "undefined" && image instanceof HTMLImageElement)
    return image.naturalWidth > 0;
  if (typeof image === "object" && "data" in image)
    return image.data !== null && image.data !== undefined;
  return true;
}

/**
 * A material with a texture that could not be loaded (a file beside the model, a picture that
 * does not decode) would draw black or not at all: it becomes a neutral one, lit like any other.
 */
export function neutraliseFailedTextures(model: Object3D): void {
  const replaced = new Map<Material, Material>();
  const neutral = (material: Material): Material => {
    if (!texturesOf(material).some((texture) => !textureLoaded(texture))) return material;
    let plain = replaced.get(material);
    if (!plain) {
      plain = new MeshStandardMaterial({
        color: 0xb4b4b4,
        roughness: 0.6,
        side: material.side,
        vertexColors: material.vertexColors,
      });
      replaced.set(material, plain);
    }
    return plain;
  };
  for (const mesh of meshesOf(model)) {
    const material = mesh.material as Material | Material[] | undefined;
    if (!material) continue;
    mesh.material = Array.isArray(material) ? material.map(neutral) : neutral(material);
  }
  for (const material of replaced.keys()) disposeMaterial(material);
}

function disposeMaterial(material: Material): void {
  for (const texture of texturesOf(material)) texture.dispose();
  material.dispose();
}

/** Gives back the GPU and memory of every geometry, material and texture under `root`. */
export function disposeObject(root: Object3D): void {
  root.traverse((object) => {
    const mesh = object as Mesh;
    mesh.geometry?.dispose();
    for (const material of materialsOf(mesh)) disposeMaterial(material);
  });
}

// The page's garbage is collected once it next allocates enough, which after the last model viewed
// may take long: 30 s after leaving the 3D view, 17-47 MB of the last models' arrays were still
// held. A disposed model's arrays are freed at once instead, by detaching their buffers.
/** Frees the buffers under the vertex and index arrays of every geometry under `root`, except
 *  `kept`, bytes that the caller still holds. */
export function releaseArrays(root: Object3D, kept?: ArrayBufferLike): void {
  const buffers = new Set<ArrayBufferLike>();
  root.traverse((object) => {
    const geometry = (object as Mesh).geometry;
    if (!geometry) return;
    const attributes = [
      geometry.index,
      ...Object.values(geometry.attributes),
      ...Object.values(geometry.morphAttributes).flat(),
    ];
    for (const attribute of attributes) {
      const array: unknown = attribute?.array;
      if (ArrayBuffer.isView(array)) buffers.add(array.buffer);
    }
  });
  buffers.delete(kept as ArrayBufferLike);
  for (const buffer of buffers) releaseBuffer(buffer);
}

/** Detaches `buffer`, which frees its memory now: its views read as empty from here on. */
export function releaseBuffer(buffer: ArrayBufferLike): void {
  const detachable = buffer as ArrayBuffer & { transfer?: (length: number) => ArrayBuffer };
  if (detachable instanceof ArrayBuffer && detachable.byteLength > 0) detachable.transfer?.(0);
}

/**
 * Every mesh casts and receives shadows and has normals to be lit by; one without a material gets
 * the default lilac one.
 */
export function prepareModel(model: Object3D): void {
  let fallback: MeshStandardMaterial | null = null;
  for (const mesh of meshesOf(model)) {
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    if (mesh.geometry && !mesh.geometry.hasAttribute("normal"))
      mesh.geometry.computeVertexNormals();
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
