// Every p4 run reported by the native side, newest last.
import { useEffect, useRef, useState } from "react";
import { appendLogEntry, type LogEntry } from "../shared/event-lists";
import { listenNative } from "../shared/native-events";

export function useLogList(): [LogEntry[], () => void] {
  const [log, setLog] = useState<LogEntry[]>([]);
  const nextId = useRef(0);
  useEffect(
    () =>
      listenNative("p4-log", (event) =>
        setLog((list) => appendLogEntry(list, event, ++nextId.current)),
      ),
    [],
  );
  return [log, () => setLog([])];
}
