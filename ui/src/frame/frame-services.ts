// What the main window hands to everything mounted in it.
import type { MenuOpening } from "../shared/context-menu-position";
import type { ContextMenuItem } from "../shared/ContextMenu";
import type { FileRecord, P4Record, SavedSession } from "../shared/file-record";

export type Tab = "changes" | "history";
export type DockTab = "log" | "terminal" | "unreal";

export interface ConfirmRequest {
  title: string;
  body: string;
  confirm: string;
  danger: boolean;
}

export interface PromptRequest {
  title: string;
  label: string;
  value: string;
  onSave: (text: string) => void;
}

export type Modal =
  | { kind: "workspaces"; items: P4Record[]; current: string }
  | { kind: "scope"; path: string; dirs: P4Record[] }
  | { kind: "settings" }
  | { kind: "about" }
  | { kind: "users" }
  | { kind: "search" }
  | { kind: "blame"; spec: string; name: string }
  | { kind: "diff"; title: string; text: string };

export interface FrameServices {
  info: P4Record;
  session: SavedSession;
  tab: Tab;
  workingFolder: string;
  projectFile: string;
  solutionPath: string;
  busy: boolean;
  setBusy: (busy: boolean) => void;
  showToast: (text: string, error?: boolean) => void;
  askConfirm: (request: ConfirmRequest) => Promise<boolean>;
  openPrompt: (request: PromptRequest) => void;
  openContextMenu: (event: MenuOpening, items: ContextMenuItem[]) => void;
  revealInExplorer: (path: string) => void;
  copyText: (text: string, what: string) => void;
  editorId: string;
  editorName: string;
  openModal: (modal: Modal) => void;
  closeModal: () => void;
  refresh: () => Promise<void>;
  /** Opens the blame dialog for a file spec. */
  openBlame: (spec: string, name: string) => void;
  /** The file records of the current ticks, for tools that work on them. */
  tickedFiles: FileRecord[];
}
