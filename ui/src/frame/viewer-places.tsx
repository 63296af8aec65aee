// Where the file view, the row thumbnail and the dialogs about files mount in the frame.
import { BlameDialog } from "../dialogs/BlameDialog";
import { diffWithPrevious } from "../dialogs/diff-with-previous";
import { DiffDialog } from "../dialogs/DiffDialog";
import { ResolveDialog } from "../dialogs/ResolveDialog";
import { SearchDialog } from "../dialogs/SearchDialog";
import { failureText } from "../shared/failure-text";
import type { FileRecord, P4Record } from "../shared/file-record";
import type { FrameServices } from "./frame-services";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { AssetThumbnail } from "../viewers/AssetThumbnail";
import { FileView, type FileViewProps } from "../viewers/FileView";

/** The file view's actions, the same on both tabs. */
export function fileViewActions(
  frame: FrameServices,
  revertFile?: (record: FileRecord) => void,
): Omit<FileViewProps, "file"> {
  return {
    onRevert: revertFile,
    onFlash: frame.showToast,
    editorId: frame.editorId,
    editorName: frame.editorName,
    onBlame: frame.openBlame,
    onDiffPrev: (record) =>
      void diffWithPrevious(record).then((outcome) =>
        "error" in outcome ? frame.showToast(outcome.error, true) : frame.openModal(outcome),
      ),
    uproject: frame.projectFile,
  };
}

export interface FileViewPlaceProps {
  frame: FrameServices;
  /** The viewed file, or none for the view's own placeholder. */
  file: FileRecord | null;
  revertFile: (record: FileRecord) => void;
}

/** The right pane on the Changes tab. */
export function FileViewPlace({ frame, file, revertFile }: FileViewPlaceProps) {
  return <FileView {...fileViewActions(frame, revertFile)} file={file} />;
}

/** The thumbnail at the start of a row of the Changes list. */
export function RowThumbnailPlace({ record }: { record: FileRecord }) {
  return <AssetThumbnail file={record} />;
}

export function SearchDialogPlace({
  frame,
  onClose,
}: {
  frame: FrameServices;
  onClose: () => void;
}) {
  return (
    <SearchDialog
      scope={frame.workingFolder}
      onClose={onClose}
      onOpenEditor={(depot) =>
        void NativeApi.openInEditor(depot, frame.editorId).catch((reason: unknown) =>
          frame.showToast(failureText(reason), true),
        )
      }
      onReveal={frame.revealInExplorer}
      onCopy={(depot) => frame.copyText(depot, translate("Path"))}
    />
  );
}

export function BlameDialogPlace(props: {
  frame: FrameServices;
  spec: string;
  name: string;
  onClose: () => void;
}) {
  return (
    <BlameDialog
      spec={props.spec}
      name={props.name}
      onClose={props.onClose}
      onFlash={props.frame.showToast}
    />
  );
}

export function DiffDialogPlace(props: { title: string; text: string; onClose: () => void }) {
  return <DiffDialog {...props} />;
}

export interface ResolveDialogPlaceProps {
  frame: FrameServices;
  conflicts: P4Record[];
  onResolve: (mode: string, file?: string) => Promise<void>;
  onClose: () => void;
}

/** Mounted while the resolve dialog is open. */
export function ResolveDialogPlace({ conflicts, onResolve, onClose }: ResolveDialogPlaceProps) {
  return (
    <ResolveDialog
      files={conflicts as FileRecord[]}
      onResolve={(mode, path) => void onResolve(mode, path)}
      onClose={onClose}
    />
  );
}
