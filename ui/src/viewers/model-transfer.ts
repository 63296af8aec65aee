// A model as plain data that crosses to another thread with its arrays moved, not copied, and the
// model made again from it: groups, meshes, lines and points, their materials without textures,
// names and places.
import {
  Box3,
  BufferAttribute,
  BufferGeometry,
  Group,
  Line,
  LineSegments,
  MaterialLoader,
  Mesh,
  Object3D,
  Points,
  Vector3,
  type Material,
  type TypedArray,
} from "three";

interface AttributeData {
  array: TypedArray;
  itemSize: number;
  normalized: boolean;
}

interface GeometryData {
  attributes: Record<string, AttributeData>;
  index: AttributeData | null;
  groups: { start: number; count: number; materialIndex?: number }[];
  box: [number, number, number, number, number, number] | null;
}

type Kind = "group" | "mesh" | "line" | "line-segments" | "points";

export interface ModelData {
  kind: Kind;
  name: string;
  position: number[];
  quaternion: number[];
  scale: number[];
  geometry?: GeometryData;
  /** Each material's own JSON; one material given as a list of one when `materialList` is false. */
  materials?: unknown[];
  materialList?: boolean;
  children: ModelData[];
}

const DRAWN: Record<string, Kind> = {
  Mesh: "mesh",
  Line: "line",
  LineSegments: "line-segments",
  Points: "points",
};

// Anything else (skinned meshes and bones, lights, cameras, morph targets, textures) stays with the
// thread that made it: the model is then made where it is shown.
function kindOf(object: Object3D): Kind {
  if (object.type === "Group" || object.type === "Object3D") return "group";
  const kind = DRAWN[object.type];
  if (!kind) throw new Error(`A ${object.type} does not cross threads`);
  return kind;
}

function materialJson(material: Material): unknown {
  if (Object.values(material).some((value) => (value as { isTexture?: boolean })?.isTexture))
    throw new Error("A texture does not cross threads");
  return material.toJSON();
}

function attributeData(attribute: BufferAttribute, moved: Set<ArrayBufferLike>): AttributeData {
  moved.add(attribute.array.buffer);
  return { array: attribute.array, itemSize: attribute.itemSize, normalized: attribute.normalized };
}

function geometryData(geometry: BufferGeometry, moved: Set<ArrayBufferLike>): GeometryData {
  if (Object.keys(geometry.morphAttributes).length > 0)
    throw new Error("Morph targets do not cross threads");
  const attributes: Record<string, AttributeData> = {};
  for (const [name, attribute] of Object.entries(geometry.attributes)) {
    attributes[name] = attributeData(attribute as BufferAttribute, moved);
  }
  const box = geometry.boundingBox;
  return {
    attributes,
    index: geometry.index ? attributeData(geometry.index, moved) : null,
    groups: geometry.groups.map(({ start, count, materialIndex }) => ({
      start,
      count,
      materialIndex,
    })),
    box: box ? [box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z] : null,
  };
}

/** The model as data, and the buffers that move with it (the model's arrays go with them); throws
 * for a model with parts that do not cross. */
export function modelData(model: Object3D): { data: ModelData; transfer: ArrayBuffer[] } {
  const moved = new Set<ArrayBufferLike>();
  const describe = (object: Object3D): ModelData => {
    const data: ModelData = {
      kind: kindOf(object),
      name: object.name,
      position: object.position.toArray(),
      quaternion: object.quaternion.toArray(),
      scale: object.scale.toArray(),
      children: object.children.map(describe),
    };
    const drawn = object as Mesh;
    if (data.kind !== "group") {
      data.geometry = geometryData(drawn.geometry, moved);
      const list = Array.isArray(drawn.material);
      const materials: Material[] = list
        ? (drawn.material as Material[])
        : [drawn.material as Material];
      data.materials = materials.map(materialJson);
      data.materialList = list;
    }
    return data;
  };
  const data = describe(model);
  return { data, transfer: [...moved].filter((buffer) => buffer instanceof ArrayBuffer) };
}

function attributeOf({ array, itemSize, normalized }: AttributeData): BufferAttribute {
  return new BufferAttribute(array, itemSize, normalized);
}

function geometryOf(data: GeometryData): BufferGeometry {
  const geometry = new BufferGeometry();
  for (const [name, attribute] of Object.entries(data.attributes)) {
    geometry.setAttribute(name, attributeOf(attribute));
  }
  if (data.index) geometry.setIndex(attributeOf(data.index));
  for (const { start, count, materialIndex } of data.groups) {
    geometry.addGroup(start, count, materialIndex);
  }
  if (data.box) {
    const [x0, y0, z0, x1, y1, z1] = data.box;
    geometry.boundingBox = new Box3(new Vector3(x0, y0, z0), new Vector3(x1, y1, z1));
  }
  return geometry;
}

/** The model made again from its data. */
export function modelFromData(data: ModelData): Object3D {
  const materials = new MaterialLoader();
  const make = (part: ModelData): Object3D => {
    let object: Object3D;
    if (part.kind === "group") {
      object = new Group();
    } else {
      const geometry = geometryOf(part.geometry!);
      const made = part.materials!.map((json) => materials.parse(json));
      const material = part.materialList ? made : made[0];
      object =
        part.kind === "mesh"
          ? new Mesh(geometry, material)
          : part.kind === "points"
            ? new Points(geometry, material)
            : part.kind === "line"
              ? new Line(geometry, material)
              : new LineSegments(geometry, material);
    }
    object.name = part.name;
    object.position.fromArray(part.position);
    object.quaternion.fromArray(part.quaternion);
    object.scale.fromArray(part.scale);
    for (const child of part.children) object.add(make(child));
    return object;
  };
  return make(data);
}
