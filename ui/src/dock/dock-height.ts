// The dock's height: its stored start value and the bounds a drag keeps it within.
import { readStored, writeStored } from "../shared/storage";

const DOCK_HEIGHT_KEY = "cvn-dock-h";
export const MIN_DOCK_HEIGHT = 120;
const DEFAULT_DOCK_HEIGHT = 240;
// Room the window keeps above the dock for the title bar, toolbar and panes.
const ROOM_ABOVE_DOCK = 220;

/** The stored height when it is a number of at least the minimum; there is no upper bound at start. */
export function storedDockHeight(): number {
  const stored = Number(readStored(DOCK_HEIGHT_KEY) ?? "");
  return stored >= MIN_DOCK_HEIGHT ? stored : DEFAULT_DOCK_HEIGHT;
}

export function storeDockHeight(height: number): void {
  writeStored(DOCK_HEIGHT_KEY, String(Math.round(height)));
}

/** The height while dragging: moving up makes the dock taller; the minimum wins in a small window. */
export function draggedDockHeight(
  startHeight: number,
  startY: number,
  y: number,
  windowHeight: number,
): number {
  return Math.max(
    MIN_DOCK_HEIGHT,
    Math.min(startHeight - (y - startY), windowHeight - ROOM_ABOVE_DOCK),
  );
}
