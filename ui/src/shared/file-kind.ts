// What a file is, judged by its extension.

export type FileKind = "model" | "uasset" | "image" | "code";

const KIND_EXTENSIONS: [FileKind, string[]][] = [
  ["model", ["fbx", "obj", "gltf", "glb", "stl", "ply", "3mf", "dae"]],
  ["uasset", ["uasset", "umap"]],
  ["image", ["png", "jpg", "jpeg", "webp", "gif", "bmp", "svg"]],
];

const BINARY_EXTENSIONS = new Set(
  (
    "uasset umap pak exe dll so dylib bin obj lib a pdb zip 7z rar gz tar png jpg jpeg gif bmp " +
    "webp svg fbx gltf glb stl ply dae wav mp3 ogg mp4 mov ttf otf"
  ).split(" "),
);

export const TEXT_EXTENSIONS = new Set(
  (
    "c cc cpp cxx h hpp hh inl cs ts tsx js jsx mjs cjs py rs go java kt kts swift m mm rb php " +
    "lua sh bash ps1 bat cmd sql json jsonc yaml yml toml ini cfg conf xml html htm css scss sass " +
    "less md markdown txt log csv gitignore editorconfig uproject uplugin build target usf ush " +
    "hlsl glsl shader cginc props targets sln vcxproj csproj gradle cmake make mk"
  ).split(" "),
);

/** The lower-cased extension after the last dot, or null without a dot. */
function extension(name: string): string | null {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? null : name.slice(dot + 1).toLowerCase();
}

export function fileKind(name: string): FileKind {
  const ext = extension(name);
  const hit = KIND_EXTENSIONS.find(([, list]) => ext !== null && list.includes(ext));
  return hit ? hit[0] : "code";
}

export function isTextFile(name: string): boolean {
  const ext = extension(name);
  if (ext === null || BINARY_EXTENSIONS.has(ext)) return false;
  return TEXT_EXTENSIONS.has(ext);
}
