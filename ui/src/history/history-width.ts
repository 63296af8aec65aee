// The width of the history detail beside an opened file, kept in local storage.
import { readStored, writeStored } from "../shared/storage";

const KEY = "cvn-hist-w";
export const HISTORY_WIDTH_MIN = 240;
export const HISTORY_WIDTH_MAX = 620;
const HISTORY_WIDTH_DEFAULT = 340;

export function loadHistoryWidth(): number {
  const stored = Number(readStored(KEY)); // an absent key reads as 0, text as NaN
  return stored >= HISTORY_WIDTH_MIN ? stored : HISTORY_WIDTH_DEFAULT;
}

export function saveHistoryWidth(width: number): void {
  writeStored(KEY, String(Math.round(width)));
}

/** The width after dragging the splitter by `moved` pixels from `start`. */
export function draggedWidth(start: number, moved: number): number {
  return Math.min(HISTORY_WIDTH_MAX, Math.max(HISTORY_WIDTH_MIN, start + moved));
}
