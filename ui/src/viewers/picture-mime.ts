// The MIME type of a picture, from its file name.

export function pictureMime(name: string): string {
  const dot = name.lastIndexOf(".");
  const extension = (dot < 0 ? "" : name.slice(dot + 1).toLowerCase()) || "png";
  if (extension === "svg") return "image/svg+xml";
  if (extension === "jpg") return "image/jpeg";
  return `image/${extension}`;
}
