// Places in the frame for the History tab: its state and its two panes. Empty until the tab is built.
import type { FileRecord } from "./file-record";
import type { FrameServices } from "./frame-services";

export interface HistoryState {
  /** Reloads the submitted changelists of a folder (the working folder when not given). */
  loadHistory: (folder?: string) => void;
  /** Forgets the listed changelists and the shown one, as a change of working folder asks. */
  clear: () => void;
  /** The file opened from the History tab, shown beside its detail; none by default. */
  historyFile: FileRecord | null;
  clearHistoryFile: () => void;
}

export function useHistory(_frame: FrameServices): HistoryState {
  return {
    loadHistory: () => undefined,
    clear: () => undefined,
    historyFile: null,
    clearHistoryFile: () => undefined,
  };
}

export interface HistoryPaneProps {
  frame: FrameServices;
  history: HistoryState;
}

/** The left pane's body on the History tab. */
export function HistoryListPlace(_props: HistoryPaneProps) {
  return null;
}

/** The right pane on the History tab: the changelist detail and the opened file. */
export function HistoryDetailPlace(_props: HistoryPaneProps) {
  return null;
}
