// Which rows of a fixed-height virtual list are drawn for a scroll offset and a visible height.

export function visibleRows(
  offset: number,
  height: number,
  count: number,
  rowHeight: number,
  overscan: number,
): { first: number; end: number } {
  return {
    first: Math.max(0, Math.floor(offset / rowHeight) - overscan),
    end: Math.min(count, Math.ceil((offset + height) / rowHeight) + overscan),
  };
}
