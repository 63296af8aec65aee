// The Log tab: every p4 run the native side reported, oldest at the top.
import type { LogEntry } from "../shared/event-lists";
import { translate } from "../shared/translate";
import { LogRow } from "./LogRow";
import { useStickToBottom } from "./use-stick-to-bottom";

export function LogPanel({ logs }: { logs: LogEntry[] }) {
  const body = useStickToBottom<HTMLDivElement>(logs);
  return (
    <div className="logbody" ref={body}>
      {logs.length === 0 ? (
        <div className="logempty">{translate("No commands yet.")}</div>
      ) : (
        logs.map((entry) => <LogRow key={entry.id} entry={entry} />)
      )}
    </div>
  );
}
