// Where the History tab mounts in the frame: its state and its two panes.
import { field } from "../shared/file-record";
import type { FrameServices } from "./frame-services";
import { HistoryList } from "../history/HistoryList";
import { HistorySplit } from "../history/HistorySplit";
import type { HistoryState } from "../history/use-history";
import { translate } from "../shared/translate";
import { fileViewActions } from "./viewer-places";

export { useHistory, type HistoryState } from "../history/use-history";

export interface HistoryPaneProps {
  frame: FrameServices;
  history: HistoryState;
}

/** The left pane's body on the History tab. */
export function HistoryListPlace({ frame, history }: HistoryPaneProps) {
  return (
    <HistoryList
      history={history.submittedChanges}
      busy={frame.busy}
      sel={history.historySelection}
      onSelect={(record) => void history.openChangelist(record)}
      onContext={(record, event) => {
        const n = field(record, "change");
        frame.openContextMenu(event, [
          {
            label: translate("Open this changelist"),
            act: () => void history.openChangelist(record),
          },
          {
            label: translate("Revert (undo) #{n}", { n }),
            danger: true,
            act: () => void history.undoChangelist(record),
          },
          {
            label: translate("Copy number #{n}", { n }),
            act: () => frame.copyText(n, translate("Number")),
          },
          {
            label: translate("Copy description"),
            act: () => frame.copyText(field(record, "desc").trim(), translate("Description")),
          },
        ]);
      }}
    />
  );
}

/** The right pane on the History tab: the changelist detail and the opened file. */
export function HistoryDetailPlace({ frame, history }: HistoryPaneProps) {
  return <HistorySplit history={history} fileActions={fileViewActions(frame)} />;
}
