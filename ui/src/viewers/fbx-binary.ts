// A walk over the node records of a binary FBX file, as its loader reads them: it bounds what the
// compressed arrays unpack to, and can hide optional layers a loader trips over.
import { unpackBudget, zlibOutputSize } from "./unpack-bounds";

const MAGIC = "Kaydara FBX Binary  \0";
const FIRST_NODE = 27;
/** From version 7500 on, a node's offsets and counts take eight bytes. */
const WIDE_FROM = 7500;
const SCALAR_SIZES: Record<string, number> = { Y: 2, C: 1, I: 4, F: 4, D: 8, L: 8 };
const ELEMENT_SIZES: Record<string, number> = { b: 1, c: 1, i: 4, f: 4, d: 8, l: 8 };

export function isBinaryFbx(bytes: Uint8Array): boolean {
  return (
    bytes.length >= FIRST_NODE && String.fromCharCode(...bytes.subarray(0, MAGIC.length)) === MAGIC
  );
}

interface NodeVisitor {
  /** Each node's name, where it lies in the file. */
  name?: (start: number, length: number) => void;
  /** Each compressed array's bytes. */
  compressed?: (data: Uint8Array) => void;
}

/** Visits every node; a record that runs past the end ends the walk, as it ends the loader's read. */
function walk(bytes: Uint8Array, visitor: NodeVisitor): void {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const wide = view.getUint32(23, true) >= WIDE_FROM;
  const word = (at: number) =>
    wide ? Number(view.getBigUint64(at, true)) : view.getUint32(at, true);
  const header = wide ? 24 : 12;

  const property = (at: number): number => {
    const type = String.fromCharCode(bytes[at]);
    at += 1;
    if (type in SCALAR_SIZES) return at + SCALAR_SIZES[type];
    if (type === "S" || type === "R") return at + 4 + view.getUint32(at, true);
    if (!(type in ELEMENT_SIZES)) throw new RangeError(`unknown property type ${type}`);
    const length = view.getUint32(at, true);
    const encoding = view.getUint32(at + 4, true);
    const stored = view.getUint32(at + 8, true);
    at += 12;
    if (encoding === 0) return at + length * ELEMENT_SIZES[type];
    if (at + stored > bytes.length) throw new RangeError("array past the end");
    visitor.compressed?.(bytes.subarray(at, at + stored));
    return at + stored;
  };

  const node = (at: number): number => {
    const end = word(at);
    const properties = word(at + (wide ? 8 : 4));
    const nameLength = bytes[at + header];
    const nameStart = at + header + 1;
    at = nameStart + nameLength;
    if (end === 0) return at;
    if (end > bytes.length || end < at) throw new RangeError("node past the end");
    visitor.name?.(nameStart, nameLength);
    for (let i = 0; i < properties; i++) at = property(at);
    while (at < end) at = node(at);
    return end;
  };

  try {
    for (let at = FIRST_NODE; at + header < bytes.length; ) at = node(at);
  } catch (reason) {
    if (!(reason instanceof RangeError)) throw reason;
  }
}

/** Throws when the file's compressed arrays unpack to more than a file of its size may. */
export function checkFbxArrays(bytes: Uint8Array): void {
  let left = unpackBudget(bytes.length);
  walk(bytes, { compressed: (data) => (left -= zlibOutputSize(data, left)) });
}

/**
 * A copy whose nodes of the given names are renamed out of the loader's sight (same length, so
 * every offset holds): the loader then builds the geometry without them.
 */
export function withoutFbxNodes(bytes: Uint8Array, names: string[]): Uint8Array {
  const copy = bytes.slice();
  const hidden = names.map((name) => new TextEncoder().encode(name));
  walk(copy, {
    name: (start, length) => {
      const match = hidden.find(
        (name) => name.length === length && name.every((byte, i) => copy[start + i] === byte),
      );
      if (match) copy[start] = "_".charCodeAt(0);
    },
  });
  return copy;
}
