// Where a context menu sits: moved up and left just enough to stay inside the window.

const MENU_WIDTH = 240;
const ROW_HEIGHT = 36;
const MENU_PADDING = 14;

export function contextMenuPosition(
  x: number,
  y: number,
  itemCount: number,
  innerWidth: number,
  innerHeight: number,
): { left: number; top: number } {
  return {
    left: Math.min(x, innerWidth - MENU_WIDTH),
    top: Math.min(y, innerHeight - (itemCount * ROW_HEIGHT + MENU_PADDING)),
  };
}
