// The result of one p4 run as one short text: its count, or its error.
import type { P4LogEvent } from "../shared/file-record";
import { translate } from "../shared/translate";

export function logResultText(entry: P4LogEvent): string {
  if (entry.ok) return `{${entry.count} ${translate("item(s)")}}`;
  return "— " + (entry.err || "error");
}
