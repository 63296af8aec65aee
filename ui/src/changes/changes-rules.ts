// Rows of the Changes list: filtering, selection by click, ticking, and how many are drawn.
import type { FileRecord } from "../shared/file-record";

/** The row pitch until the list has measured the stylesheet's (narrower in a short pane). */
export const ROW_SLOT = 52;
/** Rows drawn beyond each edge of the visible ones. */
export const OVERSCAN = 4;

export function visibleFiles(files: FileRecord[], filter: string): FileRecord[] {
  if (filter.trim() === "") return files;
  const needle = filter.toLowerCase();
  return files.filter((record) => (record.depotFile ?? "").toLowerCase().includes(needle));
}

export interface ClickKeys {
  shift: boolean;
  ctrl: boolean;
}

export function clickedSelection(
  selected: ReadonlySet<number>,
  primary: number | null,
  index: number,
  keys: ClickKeys,
): Set<number> {
  if (keys.shift && primary !== null) {
    const range = new Set<number>();
    for (let row = Math.min(primary, index); row <= Math.max(primary, index); row++) range.add(row);
    return range;
  }
  if (keys.ctrl) {
    const next = new Set(selected);
    if (next.has(index)) next.delete(index);
    else next.add(index);
    return next;
  }
  return new Set([index]);
}

/** A tick on one of several selected rows ticks them all, by the clicked row's state. */
export function toggledTicks(
  ticked: ReadonlySet<string>,
  rows: FileRecord[],
  selected: ReadonlySet<number>,
  index: number,
  path: string,
): Set<string> {
  const targets = selected.has(index) && selected.size > 1 ? [...selected] : [index];
  const tick = !ticked.has(path);
  const next = new Set(ticked);
  for (const row of targets) {
    const depot = rows[row]?.depotFile;
    if (!depot) continue;
    if (tick) next.add(depot);
    else next.delete(depot);
  }
  return next;
}

export function allTicked(ticked: ReadonlySet<string>, rows: FileRecord[]): boolean {
  return rows.length > 0 && rows.every((record) => ticked.has(record.depotFile ?? ""));
}

/** Ticks or unticks every shown row; rows hidden by the filter keep their state. */
export function toggledAll(ticked: ReadonlySet<string>, rows: FileRecord[]): Set<string> {
  const untick = allTicked(ticked, rows);
  const next = new Set(ticked);
  for (const record of rows) {
    const depot = record.depotFile ?? "";
    if (untick) next.delete(depot);
    else next.add(depot);
  }
  return next;
}
