// When a step of the user would replace the viewed file, the frame first asks to keep unsaved edits;
// these say when the viewed file stays, so that no question is needed.
import type { FileRecord } from "../shared/file-record";
import { visibleFiles } from "../changes/changes-rules";

const same = (a: FileRecord | null | undefined, b: FileRecord | null) =>
  a?.depotFile === b?.depotFile;

/** A click on a row keeps the view when the row is the viewed file. */
export function rowClickKeepsView(
  rows: FileRecord[],
  index: number,
  viewed: FileRecord | null,
): boolean {
  return same(rows[index], viewed);
}

export interface FilterChange {
  heldFile: FileRecord | null;
  cardFile: FileRecord | null;
  defaultFiles: FileRecord[];
  text: string;
  primaryRow: number | null;
  viewed: FileRecord | null;
}

/**
 * A new filter keeps the view when a held or card file is shown, or when the row kept by number
 * under the new filter is still the viewed file.
 */
export function filterChangeKeepsView(c: FilterChange): boolean {
  if (c.heldFile || c.cardFile) return true;
  return same(visibleFiles(c.defaultFiles, c.text)[c.primaryRow ?? -1], c.viewed);
}

export interface RowMenuOpening {
  selectedRows: ReadonlySet<number>;
  index: number;
  heldFile: FileRecord | null;
  cardFile: FileRecord | null;
  rows: FileRecord[];
  viewed: FileRecord | null;
}

/** A right-click outside the selection shows that row, unless a card file is shown. */
export function rowMenuKeepsView(o: RowMenuOpening): boolean {
  return (
    o.selectedRows.has(o.index) ||
    (!o.heldFile && o.cardFile !== null) ||
    same(o.rows[o.index], o.viewed)
  );
}
