// The MIME type of a picture: from its file name, or for a package's embedded thumbnail from its
// bytes.

export function pictureMime(name: string): string {
  const dot = name.lastIndexOf(".");
  const extension = (dot < 0 ? "" : name.slice(dot + 1).toLowerCase()) || "png";
  if (extension === "svg") return "image/svg+xml";
  if (extension === "jpg") return "image/jpeg";
  return `image/${extension}`;
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const JPEG_START = [0xff, 0xd8, 0xff];

/** PNG or JPEG by the first bytes; null for anything else, which is no thumbnail. */
export function thumbnailMime(bytes: ArrayBuffer): string | null {
  const head = new Uint8Array(bytes.slice(0, PNG_SIGNATURE.length));
  const startsWith = (marker: number[]) => marker.every((byte, at) => head[at] === byte);
  if (startsWith(PNG_SIGNATURE)) return "image/png";
  if (startsWith(JPEG_START)) return "image/jpeg";
  return null;
}
