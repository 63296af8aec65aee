// The result text of one Log row, also shown by the status bar after the last command.
import type { P4LogEvent } from "../file-record";
import { translate } from "../translate";

export function logResultText(entry: P4LogEvent): string {
  if (entry.ok) return `{${entry.count} ${translate("item(s)")}}`;
  return `— ${entry.err || "error"}`;
}
