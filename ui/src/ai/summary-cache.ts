// File summaries kept across restarts, newest last, so a file summarised once shows its summary again.
import type { FileRecord } from "../shared/file-record";
import { readStored, writeStored } from "../shared/storage";

const SUMMARY_KEY = "cvn-explain";
const SUMMARY_LIMIT = 80;

export interface SummaryEntry {
  k: string;
  v: string;
}

/** A stored revision and the workspace file of one depot path have separate entries. */
export function summaryKey(record: FileRecord): string {
  return record._spec || record.depotFile || "";
}

export function readSummaries(): SummaryEntry[] {
  try {
    const parsed: unknown = JSON.parse(readStored(SUMMARY_KEY) ?? "");
    return Array.isArray(parsed) ? (parsed as SummaryEntry[]) : [];
  } catch {
    return [];
  }
}

export function writeSummaries(list: SummaryEntry[]): void {
  writeStored(SUMMARY_KEY, JSON.stringify(list));
}

export function cachedSummary(key: string): string | undefined {
  return readSummaries().find((entry) => entry?.k === key)?.v;
}

export function storeSummary(key: string, text: string): void {
  const kept = readSummaries().filter((entry) => entry?.k !== key);
  writeSummaries([...kept, { k: key, v: text }].slice(-SUMMARY_LIMIT));
}

export function forgetSummary(key: string): void {
  writeSummaries(readSummaries().filter((entry) => entry?.k !== key));
}
