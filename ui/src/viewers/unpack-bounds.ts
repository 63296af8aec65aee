// Decompression inside the model loaders is bounded: a small file that unpacks to gigabytes is
// refused before a loader allocates for it.
import { Unzlib, unzipSync } from "three/examples/jsm/libs/fflate.module.js";

export const TOO_LARGE_TO_SHOW = "The model is too large to show";

const UNPACK_FACTOR = 16;
const UNPACK_CEILING = 1 << 30;
/** Compressed input is fed in slices this small, so one slice never unpacks to more than a few MB. */
const SLICE = 4096;

/** How many bytes a file of this size may unpack to: 16 times its size, at most 1 GiB. */
export function unpackBudget(fileSize: number): number {
  return Math.min(UNPACK_FACTOR * fileSize, UNPACK_CEILING);
}

class TooLarge extends Error {
  constructor() {
    super(TOO_LARGE_TO_SHOW);
  }
}

/** The loader's zip reader allocates each entry at its stated size: the stated sizes must fit. */
export function checkZipEntries(bytes: Uint8Array): void {
  let total = 0;
  unzipSync(bytes, {
    filter: ({ originalSize }) => {
      total += originalSize;
      return false;
    },
  });
  if (total > unpackBudget(bytes.length)) throw new TooLarge();
}

/** Unpacks a zlib stream only to count it; answers the bytes it gives, past `limit` it throws. */
export function zlibOutputSize(compressed: Uint8Array, limit: number): number {
  let total = 0;
  const stream = new Unzlib((chunk) => {
    total += chunk.length;
    if (total > limit) throw new TooLarge();
  });
  for (let start = 0; start < compressed.length; start += SLICE) {
    const end = Math.min(start + SLICE, compressed.length);
    stream.push(compressed.subarray(start, end), end === compressed.length);
  }
  return total;
}
