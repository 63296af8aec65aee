// Small rules of the frame: the server shown, the editor in force, pane widths and folder paths.
import { field, type EditorInfo, type P4Record, type SavedSession } from "../shared/file-record";

export function withoutProtocol(address: string): string {
  return address.replace(/^(ssl|tcp)[46]?:/i, "");
}

export function serverText(session: SavedSession | null, info: P4Record, fallback: string): string {
  return withoutProtocol(session?.server || field(info, "serverAddress") || fallback);
}

export function chosenEditor(editors: EditorInfo[], storedId: string): EditorInfo | undefined {
  return (
    (storedId ? editors.find((editor) => editor.id === storedId) : undefined) ??
    editors.find((editor) => editor.id === "vscode") ??
    editors.find((editor) => editor.id !== "default") ??
    editors[0]
  );
}

/** A stored width counts when it reads as a number of at least the minimum. */
export function storedWidth(text: string | null, minimum: number, fallback: number): number {
  const value = text === null || text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(value) && value >= minimum ? value : fallback;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(high, value));
}

const LEFT_MINIMUM = 300;

/**
 * The left pane's width after its handle moved `dx` from where the drag began. It starts from the
 * width shown, which the stylesheet holds below the one asked for when the right pane would keep
 * less than 420 px or 40 % of the frame, and stays within that room, never below the minimum.
 */
export function draggedLeftWidth(asked: number, dx: number, frameWidth: number): number {
  const room = frameWidth - 5 - Math.min(420, 0.4 * frameWidth);
  return clamp(Math.min(asked, room) + dx, LEFT_MINIMUM, Math.max(LEFT_MINIMUM, room));
}

export function folderSegments(path: string): string[] {
  return path
    .replace(/^\/+/, "")
    .split("/")
    .filter((piece) => piece !== "");
}

export function parentFolder(path: string): string {
  const segments = folderSegments(path);
  return segments.length >= 2 ? "//" + segments.slice(0, -1).join("/") : "";
}

export function serverVersionShort(version: string): string {
  return version.split("/")[2] || "—";
}
