// What a commit takes and writes, and when a submit empties the drafts.
import { isDefaultChange } from "../frame/opened-rules";
import type { FileRecord } from "../shared/file-record";

export interface Drafts {
  summary: string;
  body: string;
}

/** Ticked default-changelist files in list order, hidden ones included. */
export function commitPaths(opened: FileRecord[], ticked: ReadonlySet<string>): string[] {
  return opened
    .filter((record) => isDefaultChange(record) && ticked.has(record.depotFile ?? ""))
    .map((record) => record.depotFile ?? "");
}

export function commitDescription(drafts: Drafts): string {
  const summary = drafts.summary.trim();
  const body = drafts.body.trim();
  return body ? `${summary}\n\n${body}` : summary;
}

/** Drafts are emptied after a submit only when untouched since the last commit. */
export function draftsUsed(drafts: Drafts, lastCommit: Drafts | null): boolean {
  return (
    lastCommit !== null && drafts.summary === lastCommit.summary && drafts.body === lastCommit.body
  );
}

export function cardFiles(opened: FileRecord[], change: string): FileRecord[] {
  return opened.filter((record) => record.change === change);
}
