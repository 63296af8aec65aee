// The History tab's state and actions, held by the main window.
import { useCallback, useEffect, useRef, useState } from "react";
import { failureText } from "../shared/failure-text";
import { field, type FileRecord, type P4Record } from "../shared/file-record";
import type { FrameServices } from "../frame/frame-services";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { loadHistoryWidth, saveHistoryWidth } from "./history-width";
import { prepareHistoryList } from "./HistoryList";

/** The last line of a submit that went through ("Change 7 submitted.", "… and submitted."). */
const SUBMITTED = /submitted\.$/m;

export type HistoryServices = Pick<
  FrameServices,
  "workingFolder" | "setBusy" | "showToast" | "askConfirm" | "refresh"
>;

export function historyPath(folder: string): string {
  return folder ? `${folder}/...` : "";
}

export function useHistory(services: HistoryServices) {
  const latest = useRef(services);
  latest.current = services;
  const [submittedChanges, setSubmittedChanges] = useState<P4Record[]>([]);
  const [historySelection, setHistorySelection] = useState("");
  const [historyDetail, setHistoryDetail] = useState<P4Record | null>(null);
  const [detailLoading, setDetailLoading] = useState(false);
  const [historyFile, setHistoryFile] = useState<FileRecord | null>(null);
  const [historyWidth, setWidth] = useState(loadHistoryWidth);
  const detailRequest = useRef(0);

  // Another working folder: its history is read anew.
  const clear = useCallback(() => {
    setSubmittedChanges([]);
    setHistoryDetail(null);
  }, []);
  useEffect(clear, [services.workingFolder, clear]);

  // Made while the window waits for its first list rather than when the tab first opens.
  useEffect(() => {
    const timer = setTimeout(prepareHistoryList);
    return () => clearTimeout(timer);
  }, []);

  const loadHistory = useCallback(async (folder?: string) => {
    const { setBusy, showToast } = latest.current;
    const path = historyPath(folder ?? latest.current.workingFolder);
    setBusy(true);
    try {
      const records = await NativeApi.history(path);
      // A list read for a folder the user has since left is dropped.
      if (path === historyPath(latest.current.workingFolder)) setSubmittedChanges(records ?? []);
    } catch (reason) {
      showToast(failureText(reason), true);
    } finally {
      setBusy(false);
    }
  }, []);

  const openChangelist = useCallback(async (record: P4Record) => {
    const request = ++detailRequest.current;
    const change = field(record, "change");
    setHistorySelection(change);
    setHistoryFile(null);
    setHistoryDetail(null);
    setDetailLoading(true);
    try {
      const detail = await NativeApi.describe(change);
      if (request === detailRequest.current) setHistoryDetail(detail ?? null);
    } catch (reason) {
      if (request === detailRequest.current) latest.current.showToast(failureText(reason), true);
    } finally {
      if (request === detailRequest.current) setDetailLoading(false);
    }
  }, []);

  const undoChangelist = useCallback(
    async (record: P4Record) => {
      const { askConfirm, setBusy, showToast, refresh } = latest.current;
      const n = field(record, "change");
      const desc = field(record, "desc").trim() || translate("no description");
      const confirmed = await askConfirm({
        title: translate("Revert changelist #{n}?", { n }),
        body: translate(
          "Perforce will create a NEW changelist that undoes #{n} and submit it to the server. History is kept.\n\n“{desc}”",
          { n, desc },
        ),
        confirm: translate("Revert #{n}", { n }),
        danger: true,
      });
      if (!confirmed) return;
      setBusy(true);
      let refusal = "";
      try {
        const answer = (await NativeApi.undoChange(n)) ?? "";
        // An undo that opened nothing submits nothing: the answer is then undo's own reason.
        if (!SUBMITTED.test(answer)) refusal = answer.trim();
      } catch (reason) {
        refusal = failureText(reason);
      }
      if (refusal) {
        showToast(refusal, true);
        setBusy(false);
        return;
      }
      showToast(translate("Changelist #{n} reverted by a new changelist.", { n }));
      await loadHistory();
      await refresh();
    },
    [loadHistory],
  );

  const setHistoryWidth = useCallback((width: number) => {
    setWidth(width);
    saveHistoryWidth(width);
  }, []);

  return {
    submittedChanges,
    historySelection,
    historyDetail,
    detailLoading,
    historyFile,
    setHistoryFile,
    clearHistoryFile: useCallback(() => setHistoryFile(null), []),
    clear,
    historyWidth,
    setHistoryWidth,
    loadHistory,
    openChangelist,
    undoChangelist,
  };
}

export type HistoryState = ReturnType<typeof useHistory>;
