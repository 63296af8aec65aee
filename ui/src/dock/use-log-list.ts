// The Log's list: one entry per p4-log event for the main window's life, numbered from 1.
import { useCallback, useEffect, useRef, useState } from "react";
import { appendLogEntry, type LogEntry } from "../event-lists";
import { listenNative } from "../native-events";

export function useLogList(): { logs: LogEntry[]; clearLogs: () => void } {
  const [logs, setLogs] = useState<LogEntry[]>([]);
  // Emptying the list keeps the counter, so ids stay unique.
  const lastId = useRef(0);
  useEffect(
    () =>
      listenNative("p4-log", (event) => {
        lastId.current += 1;
        const id = lastId.current;
        setLogs((list) => appendLogEntry(list, event, id));
      }),
    [],
  );
  const clearLogs = useCallback(() => setLogs([]), []);
  return { logs, clearLogs };
}
