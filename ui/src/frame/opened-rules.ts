// What a refresh derives from the opened files: default-changelist paths, ticks, the kept row and
// the files others hold open.
import { field, type FileRecord, type P4Record } from "../shared/file-record";

export function isDefaultChange(record: FileRecord): boolean {
  return !record.change || record.change === "default";
}

export function defaultFiles(files: FileRecord[]): FileRecord[] {
  return files.filter(isDefaultChange);
}

/**
 * New default-changelist files come ticked, known ones keep their tick, files that left the
 * default changelist leave the set: every path but the known ones the user unticked. Those are
 * found by walking the known paths (the previous refresh's, whose texts are the ticked set's own)
 * rather than by looking each new path up in two sets, which took twice as long for 50,000 files.
 */
export function nextTicks(
  known: readonly string[],
  ticked: ReadonlySet<string>,
  paths: string[],
): Set<string> {
  const next = new Set(paths);
  for (const path of known) if (!ticked.has(path)) next.delete(path);
  return next;
}

export function keptPrimaryRow(primary: number | null, rowCount: number): number | null {
  if (primary !== null && primary < rowCount) return primary;
  return rowCount > 0 ? 0 : null;
}

export interface HeldBy {
  user: string;
  locked: boolean;
}

/**
 * Files that another user or another workspace holds open, by depot path; the own openings skipped.
 * Files held alike share one entry: tens of thousands of them make a handful of objects.
 */
export function heldByOthers(records: P4Record[], me: string, mine: string): Map<string, HeldBy> {
  const held = new Map<string, HeldBy>();
  const entries = new Map<string, HeldBy>();
  const user = me.toLowerCase();
  const client = mine.toLowerCase();
  for (const record of records) {
    const depot = field(record, "depotFile");
    if (!depot) continue;
    const own =
      field(record, "user").toLowerCase() === user &&
      field(record, "client").toLowerCase() === client;
    if (own) continue;
    const holder = field(record, "user") || "?";
    const locked = record.ourLock !== undefined;
    const key = (locked ? "+" : "-") + holder;
    let entry = entries.get(key);
    if (entry === undefined) {
      entry = Object.freeze({ user: holder, locked });
      entries.set(key, entry);
    }
    held.set(depot, entry);
  }
  return held;
}

/** The same, from the JSON text of the records. */
export function heldByOthersInText(text: string, me: string, mine: string): Map<string, HeldBy> {
  return heldByOthers(JSON.parse(text) as P4Record[], me, mine);
}
