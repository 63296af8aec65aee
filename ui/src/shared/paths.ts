// Splitting depot and local paths for display.

export function splitPath(path: string | undefined): { name: string; dir: string } {
  if (!path) return { name: "(unknown)", dir: "" };
  const slashed = path.replace(/\\/g, "/");
  const cut = slashed.lastIndexOf("/");
  return { name: slashed.slice(cut + 1), dir: slashed.slice(0, cut + 1) };
}

export function folderName(path: string | undefined): string {
  if (!path) return "";
  const trimmed = path.replace(/\/+$/, "");
  return trimmed.slice(trimmed.lastIndexOf("/") + 1);
}
