// Places in the frame for the file view, the row thumbnail and the dialogs about files.
import type { FileRecord, P4Record } from "./file-record";
import type { FrameServices } from "./frame-services";

export interface FileViewPlaceProps {
  frame: FrameServices;
  /** The viewed file, or none for the view's own placeholder. */
  file: FileRecord | null;
  revertFile: (record: FileRecord) => void;
}

/** The right pane on the Changes tab. */
export function FileViewPlace(_props: FileViewPlaceProps) {
  return null;
}

/** The thumbnail at the start of a row of the Changes list. */
export function RowThumbnailPlace(_props: { record: FileRecord }) {
  return null;
}

export function SearchDialogPlace(_props: { frame: FrameServices; onClose: () => void }) {
  return null;
}

export function BlameDialogPlace(_props: {
  frame: FrameServices;
  spec: string;
  name: string;
  onClose: () => void;
}) {
  return null;
}

export function DiffDialogPlace(_props: { title: string; text: string; onClose: () => void }) {
  return null;
}

export interface ResolveDialogPlaceProps {
  frame: FrameServices;
  conflicts: P4Record[];
  onResolve: (mode: string, file?: string) => Promise<void>;
  onClose: () => void;
}

/** Mounted while the resolve dialog is open. */
export function ResolveDialogPlace(_props: ResolveDialogPlaceProps) {
  return null;
}
