// What one answer of the latest-change poll means: remember the first number, report newer ones.
import { field, type P4Record } from "../shared/file-record";

export interface PollMemory {
  lastSeen: string;
  primed: boolean;
}

export interface PollOutcome {
  memory: PollMemory;
  /** Set when a newer change arrived: who submitted it and its number. */
  newer: { user: string; change: string } | null;
}

export function noticeLatestChange(memory: PollMemory, answer: P4Record | null): PollOutcome {
  const change = field(answer, "change");
  if (!change) return { memory, newer: null };
  if (!memory.primed) return { memory: { lastSeen: change, primed: true }, newer: null };
  const last = memory.lastSeen === "" ? 0 : Number(memory.lastSeen);
  if (change === memory.lastSeen || !(Number(change) > last)) return { memory, newer: null };
  return {
    memory: { lastSeen: change, primed: true },
    newer: { user: field(answer, "user") || "someone", change },
  };
}

/** Own submissions are remembered but not announced. */
export function announcesSubmitter(submitter: string, me: string): boolean {
  return submitter.toLowerCase() !== me.toLowerCase();
}
