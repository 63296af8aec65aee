// Records as the page reads them: p4's tagged fields, all text, any of them possibly missing.

export type P4Record = Record<string, string | number | undefined>;

/** One file as the page's lists and views carry it. */
export interface FileRecord {
  depotFile?: string;
  action?: string;
  rev?: string;
  haveRev?: string;
  type?: string;
  /** Changelist number; a missing value counts as "default". */
  change?: string;
  user?: string;
  client?: string;
  ourLock?: string;
  /** Page-only: "depot path#revision" of a file of a submitted changelist. */
  _spec?: string;
  [field: string]: string | undefined;
}

/** The last successful sign-in, kept in local storage. */
export interface SavedSession {
  server: string;
  user: string;
  client: string;
}

export interface EditorInfo {
  id: string;
  name: string;
  exe: string;
  args: string[];
}

export interface P4LogEvent {
  cmd: string;
  count: number;
  err: string | null;
  ok: boolean;
}

export interface P4TransferEvent {
  count: number;
  done: boolean;
  file?: string;
  op: "sync" | "submit";
}

export interface BuildLogEvent {
  done: boolean;
  line: string;
  ok: boolean;
}

/** The depot paths of `records`, in their order; a record without one adds nothing. */
export function depotPaths(records: FileRecord[]): string[] {
  return records.map((record) => record.depotFile ?? "").filter((path) => path !== "");
}

/** Reads a record field as text; a missing field is empty text. */
export function field(record: P4Record | FileRecord | null | undefined, name: string): string {
  const value = record?.[name];
  return value === undefined || value === null ? "" : String(value);
}
