// How the native events update the main window's lists; bounded so a window open for days stays small.
import type { P4LogEvent, P4TransferEvent } from "./file-record";

export const LOG_LIMIT = 600;
export const BUILD_LINE_LIMIT = 4000;

export interface LogEntry extends P4LogEvent {
  id: number;
}

export interface Transfer {
  op: P4TransferEvent["op"];
  count: number;
  file?: string;
}

export function appendLogEntry(list: LogEntry[], event: P4LogEvent, id: number): LogEntry[] {
  const next = [...list, { ...event, id }];
  return next.length > LOG_LIMIT ? next.slice(-LOG_LIMIT) : next;
}

export function appendBuildLine(lines: string[], line: string): string[] {
  const kept = lines.length > BUILD_LINE_LIMIT ? lines.slice(-BUILD_LINE_LIMIT) : lines;
  return [...kept, line];
}

/** The running sync or submit after an event; null once it is done. */
export function nextTransfer(event: P4TransferEvent): Transfer | null {
  return event.done ? null : { op: event.op, count: event.count, file: event.file };
}
