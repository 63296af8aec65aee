// Where a context menu sits: at the pointer (or under the row it was opened for from the keyboard),
// moved up and left just enough to stay inside the window. Pointer and window sizes come unscaled;
// the menu's own size and the result are in the page's scaled pixels.
import type { KeyboardEvent as ReactKeyboardEvent, MouseEvent as ReactMouseEvent } from "react";

/** What opens a menu: a right-click, a click on a menu button, or the menu keys on a row. */
export type MenuOpening = ReactMouseEvent | MouseEvent | ReactKeyboardEvent;

const EDGE = 8;

/** The unscaled window point a menu opens at: the pointer, or a row's lower left for a key. */
export function openingPoint(event: MenuOpening, zoom: number): { x: number; y: number } {
  if ("clientX" in event) return { x: event.clientX, y: event.clientY };
  // The target, not currentTarget: the menu may open after the event's dispatch has ended.
  const rect = (event.target as HTMLElement).getBoundingClientRect();
  return { x: (rect.left + 24) * zoom, y: rect.bottom * zoom };
}

export function contextMenuPosition(
  x: number,
  y: number,
  menu: { width: number; height: number },
  innerWidth: number,
  innerHeight: number,
  zoom = 1,
): { left: number; top: number } {
  return {
    left: Math.max(EDGE, Math.min(x / zoom, innerWidth / zoom - menu.width - EDGE)),
    top: Math.max(EDGE, Math.min(y / zoom, innerHeight / zoom - menu.height - EDGE)),
  };
}

/** The largest menu that fits the window, in scaled pixels. */
export function contextMenuLimit(innerWidth: number, innerHeight: number, zoom = 1) {
  return { maxWidth: innerWidth / zoom - 2 * EDGE, maxHeight: innerHeight / zoom - 2 * EDGE };
}
