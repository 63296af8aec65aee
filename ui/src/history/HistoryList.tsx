// The last submitted changelists of the working folder, newest first; all rows are drawn (at most 50).
import "./history.css";
import type { MouseEvent } from "react";
import { field, type P4Record } from "../shared/file-record";
import { firstLine } from "../shared/description-text";
import { formatTime, prepareTimeFormat } from "../shared/format-time";
import { translate } from "../shared/translate";
import { Avatar, prepareAvatarFace } from "./Avatar";

const AVATAR_SIZE = 26;

/** Readies what the list's first drawing would otherwise make within one frame: the locale's date
 * formatter and the face of its badges' letters. */
export function prepareHistoryList(): void {
  prepareTimeFormat();
  prepareAvatarFace(AVATAR_SIZE);
}

export interface HistoryListProps {
  history: P4Record[];
  busy: boolean;
  sel: string;
  onSelect: (record: P4Record) => void;
  onContext: (record: P4Record, event: MouseEvent) => void;
}

export function HistoryList({ history, busy, sel, onSelect, onContext }: HistoryListProps) {
  if (history.length === 0) {
    return (
      <div className="empty" data-testid="history-empty">
        {translate(busy ? "Loading history…" : "No submitted changes.")}
      </div>
    );
  }
  return (
    <div className="hlist" data-testid="history-list">
      {history.map((record) => {
        const change = field(record, "change");
        const user = field(record, "user");
        const desc = firstLine(field(record, "desc"));
        return (
          <div
            key={change}
            className={change === sel ? "hrow click sel" : "hrow click"}
            data-testid="history-row"
            data-change={change}
            onClick={() => onSelect(record)}
            onContextMenu={(event) => {
              event.preventDefault();
              onContext(record, event);
            }}
          >
            <Avatar user={user || "?"} size={AVATAR_SIZE} />
            <div className="hbody">
              <div className="hdesc">{desc || translate("(no description)")}</div>
              <div className="hmeta">
                #{change} · {user} · {formatTime(field(record, "time"))}
              </div>
            </div>
          </div>
        );
      })}
    </div>
  );
}
