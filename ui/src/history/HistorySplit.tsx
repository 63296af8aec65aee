// The right side while History is shown: the changelist detail and, when one of its files is open,
// a splitter and that file's view.
import { useEffect, useRef, type PointerEvent as ReactPointerEvent } from "react";
import type { FileRecord } from "../shared/file-record";
import { translate } from "../shared/translate";
import { FileView, type FileViewProps } from "../viewers/FileView";
import { draggedWidth } from "./history-width";
import { HistoryDetail } from "./HistoryDetail";
import type { HistoryState } from "./use-history";

export interface HistorySplitProps {
  history: HistoryState;
  /** The file view's actions, as on the Changes tab. */
  fileActions: Omit<FileViewProps, "file">;
}

export function HistorySplit({ history, fileActions }: HistorySplitProps) {
  const file = history.historyFile;
  const endDrag = useRef<(() => void) | null>(null);
  useEffect(() => () => endDrag.current?.(), []);

  const startDrag = (event: ReactPointerEvent) => {
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = history.historyWidth;
    const move = (moved: MouseEvent) =>
      history.setHistoryWidth(draggedWidth(startWidth, moved.clientX - startX));
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("mousemove", move);
      window.removeEventListener("pointerup", end);
      window.removeEventListener("mouseup", end);
      window.removeEventListener("blur", end);
      document.body.classList.remove("resizing");
      endDrag.current = null;
    };
    endDrag.current?.();
    endDrag.current = end;
    window.addEventListener("pointermove", move);
    window.addEventListener("mousemove", move);
    window.addEventListener("pointerup", end);
    window.addEventListener("mouseup", end);
    window.addEventListener("blur", end);
    document.body.classList.add("resizing");
  };

  return (
    <div className={file ? "histsplit" : "histsplit solo"} data-testid="history-split">
      <HistoryDetail
        detail={history.historyDetail}
        busy={history.detailLoading}
        onOpen={(opened: FileRecord) => history.setHistoryFile(opened)}
        selected={file?._spec ?? ""}
        split
        width={file ? history.historyWidth : undefined}
      />
      {file && (
        <>
          <div
            className="vhandle"
            title={translate("Drag to resize")}
            data-testid="history-splitter"
            onPointerDown={startDrag}
          />
          <FileView {...fileActions} file={file} />
        </>
      )}
    </div>
  );
}
