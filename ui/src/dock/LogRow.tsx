// One run of p4 in the Log and in the status bar's peek.
import type { LogEntry } from "../shared/event-lists";
import { logResultText } from "../frame/log-result";

export function LogRow({ entry }: { entry: LogEntry }) {
  return (
    <div
      className={entry.ok ? "logrow" : "logrow err"}
      title={entry.err || undefined}
      data-testid="log-row"
    >
      <span className="logst">{entry.ok ? "✓" : "!"}</span>
      <span className="logcmd">{entry.cmd}</span>
      <span className="logcount">{logResultText(entry)}</span>
    </div>
  );
}
