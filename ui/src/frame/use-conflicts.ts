// The Resolve dialog: whether it is open, and resolving conflicts one by one or all at once.
import { useCallback, useRef, useState } from "react";
import type { FileRecord } from "../shared/file-record";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { failureText } from "../shared/failure-text";
import { conflictPath } from "../dialogs/ResolveDialog";

export interface ConflictsInput {
  setConflicts: (conflicts: FileRecord[]) => void;
  refresh: () => Promise<void>;
  showToast: (text: string, error?: boolean) => void;
}

export function useConflicts(input: ConflictsInput) {
  const live = useRef(input);
  live.current = input;
  const [resolveOpen, setResolveOpen] = useState(false);

  const resolveConflicts = useCallback(async (mode: string, file = "") => {
    const { setConflicts, showToast, refresh } = live.current;
    try {
      const answer = await NativeApi.resolveFile(file, mode);
      const left = await NativeApi.resolveList();
      setConflicts(left);
      if (left.length === 0) {
        setResolveOpen(false);
        showToast(translate("All conflicts resolved."));
      } else if (answer?.trim() && left.some((r) => !file || conflictPath(r) === file)) {
        // A merge p4 could not make leaves the file in conflict: its answer says why.
        showToast(answer.trim(), true);
      }
    } catch (error) {
      showToast(failureText(error), true);
      return;
    }
    await refresh();
  }, []);

  return { resolveOpen, setResolveOpen, resolveConflicts };
}
