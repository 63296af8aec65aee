// Where a context menu sits: at the pointer, moved up and left just enough to stay inside the
// window. Pointer and window sizes come unscaled; the result is in the page's scaled pixels.

const MENU_WIDTH = 240;
const ROW_HEIGHT = 36;
const MENU_PADDING = 14;

export function contextMenuPosition(
  x: number,
  y: number,
  itemCount: number,
  innerWidth: number,
  innerHeight: number,
  zoom = 1,
): { left: number; top: number } {
  return {
    left: Math.min(x / zoom, innerWidth / zoom - MENU_WIDTH),
    top: Math.min(y / zoom, innerHeight / zoom - (itemCount * ROW_HEIGHT + MENU_PADDING)),
  };
}
