// What the code view decides from a file's name and bytes: language, binary test, text, line count.

/** Files above this many bytes are not previewed as text. */
export const PREVIEW_LIMIT = 800_000;
const BINARY_PROBE = 8_000;

const LANGUAGES: [string, string[]][] = [
  ["cpp", ["cpp", "cc", "cxx", "c++", "hpp", "hxx", "h", "hh", "inl", "c", "ino"]],
  ["csharp", ["cs"]],
  ["python", ["py"]],
  ["javascript", ["js", "jsx", "mjs", "cjs"]],
  ["typescript", ["ts", "tsx"]],
  ["json", ["json", "uproject", "uplugin"]],
  ["xml", ["xml", "html", "htm", "svg", "xaml"]],
  ["ini", ["ini", "cfg", "conf", "config", "toml", "editorconfig"]],
  ["glsl", ["usf", "ush", "hlsl", "glsl", "shader", "frag", "vert"]],
];

export const CODE_LANGUAGE_NAMES: Record<string, string> = {
  cpp: "C++",
  csharp: "C#",
  python: "Python",
  javascript: "JavaScript",
  typescript: "TypeScript",
  json: "JSON",
  xml: "XML",
  ini: "INI",
  glsl: "GLSL",
};

/** The highlight language of a file name, or empty text for none. */
export function highlightLanguage(name: string): string {
  const extension = name.slice(name.lastIndexOf(".") + 1).toLowerCase();
  return LANGUAGES.find(([, extensions]) => extensions.includes(extension))?.[0] ?? "";
}

export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/** A file is binary when one of its first 8,000 bytes is 0. */
export function isBinary(bytes: Uint8Array): boolean {
  return bytes.subarray(0, BINARY_PROBE).includes(0);
}

/** The text's lines; a final line break ends the last line, it starts none. */
export function textLines(text: string): string[] {
  return text === "" ? [] : text.replace(/\n$/, "").split("\n");
}

export function lineCount(text: string): number {
  return textLines(text).length;
}

/** A file's text and what a save must put back so that only the user's edits change it. */
export interface DecodedText {
  /** The text shown, without a leading byte-order mark. */
  text: string;
  /** The bytes are UTF-8 throughout, so the text can be saved back without loss. */
  lossless: boolean;
  bom: boolean;
  crlf: boolean;
}

export function decodeText(bytes: Uint8Array): DecodedText {
  const bom = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  let text: string;
  let lossless = true;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    text = new TextDecoder("utf-8").decode(bytes);
    lossless = false;
  }
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  const lineBreaks = text.split("\n").length - 1;
  const crlfBreaks = text.split("\r\n").length - 1;
  return { text, lossless, bom, crlf: lineBreaks > 0 && crlfBreaks * 2 > lineBreaks };
}

/** The text the editor works on: its line breaks are single line feeds, as a text area holds them. */
export function editableText(decoded: DecodedText): string {
  return decoded.text.replace(/\r\n/g, "\n");
}

/** The editor's text in the file's own form: its byte-order mark and line ends restored. */
export function textToSave(buffer: string, decoded: DecodedText): string {
  const lines = decoded.crlf ? buffer.replace(/\r?\n/g, "\r\n") : buffer;
  return decoded.bom ? `\ufeff${lines}` : lines;
}

export type DiffLineKind = "hunk" | "add" | "del" | "plain";

/** A diff with no hunk (only its header, as for a file opened and not changed) shows no change. */
export function hasHunk(diff: string): boolean {
  return /^@@/m.test(diff);
}

export function diffLineKind(line: string): DiffLineKind {
  if (line.startsWith("@@")) return "hunk";
  if (line.startsWith("+") && !line.startsWith("+++")) return "add";
  if (line.startsWith("-") && !line.startsWith("---")) return "del";
  return "plain";
}
