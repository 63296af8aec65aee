// Keeps the window in step with the workspace: opened files, pending changelists, files others hold
// and conflicts. Only the newest refresh applies its answers, every one of them.
import { useCallback, useEffect, useRef, useState, type MutableRefObject } from "react";
import { field, type FileRecord, type P4Record } from "../shared/file-record";
import type { Tab } from "./frame-services";
import { NativeApi } from "../shared/native-api";
import type { HeldBy } from "./opened-rules";
import { othersFromText } from "./others-from-text";
import { translate } from "../shared/translate";
import { failureText } from "../shared/failure-text";

export interface RefreshCycleInput {
  info: P4Record;
  tab: Tab;
  /** The working folder that refreshes naming no folder take. */
  folder: MutableRefObject<string>;
  showToast: (text: string, error?: boolean) => void;
  applyOpened: (files: FileRecord[]) => void;
}

export function useRefreshCycle(input: RefreshCycleInput) {
  const live = useRef(input);
  live.current = input;
  const [pendingChanges, setPendingChanges] = useState<P4Record[]>([]);
  const [heldByOthers, setHeldByOthers] = useState<Map<string, HeldBy>>(() => new Map());
  const [conflicts, setConflicts] = useState<FileRecord[]>([]);
  const [busy, setBusy] = useState(false);
  const [scanning, setScanning] = useState(false);
  const generation = useRef(0);
  // The map stands while everyone's openings are unchanged (the channel then answers only that,
  // by the digest of the text the map was made from) and it was made for the same user and
  // workspace.
  const othersMadeFrom = useRef<{ digest?: string; user?: string; client?: string }>({});

  // The opened files and the pending changelists are asked for at once, each a full run of p4 on a
  // large workspace; each answer is dropped when a newer refresh started.
  const loadOpened = useCallback(async (folder: string, g: number) => {
    const newest = () => g === generation.current;
    const changes = NativeApi.changes().catch(() => []);
    const files = await NativeApi.opened(folder);
    if (!newest()) return;
    live.current.applyOpened(files);
    const pending = await changes;
    if (!newest()) return;
    setPendingChanges(pending);
    void (async () => {
      const { info } = live.current;
      try {
        const [user, client] = [field(info, "userName"), field(info, "clientName")];
        const made = othersMadeFrom.current;
        const same = made.user === user && made.client === client;
        const answer = await NativeApi.openedAllText(folder, same ? made.digest : undefined);
        if (newest() && "text" in answer) {
          const others = await othersFromText(answer.text, user, client);
          if (newest()) {
            othersMadeFrom.current = { digest: answer.digest, user, client };
            setHeldByOthers(others);
          }
        }
      } catch {
        // The map stays as it was.
      }
      const left = await NativeApi.resolveList().catch(() => []);
      if (newest()) setConflicts(left);
    })();
  }, []);

  const refresh = useCallback(
    async (folder: string = live.current.folder.current, scan = false) => {
      let g = ++generation.current;
      const newest = () => g === generation.current;
      setBusy(true);
      try {
        await loadOpened(folder, g);
      } catch (error) {
        if (newest()) live.current.showToast(failureText(error), true);
      }
      if (newest()) setBusy(false);
      if (!scan) return;
      setScanning(true);
      try {
        await NativeApi.scan(folder);
        // A refresh of this folder started meanwhile may have read the files before the scan
        // opened them: the list read now supersedes it. Another folder's refresh stands.
        if (newest() || folder === live.current.folder.current) {
          g = ++generation.current;
          await loadOpened(folder, g);
        }
      } catch (error) {
        if (newest()) live.current.showToast(failureText(error), true);
      }
      setScanning(false);
    },
    [loadOpened],
  );

  const rescan = useCallback(() => refresh(live.current.folder.current, true), [refresh]);

  // Mount: the first refresh. Focus: a refresh while the Changes tab is shown.
  useEffect(() => {
    void refresh();
  }, [refresh]);
  useEffect(() => {
    const onFocus = () => {
      if (live.current.tab === "changes") void refresh();
    };
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [refresh]);

  const reconcileDropped = useCallback(
    async (paths: string[]) => {
      if (paths.length === 0) return;
      setBusy(true);
      let count = 0;
      for (const path of paths) {
        try {
          count += (await NativeApi.reconcile(path)).length;
        } catch (error) {
          live.current.showToast(failureText(error), true);
        }
      }
      live.current.showToast(
        count > 0
          ? translate("Added/updated in changelist: {n}", { n: count })
          : translate("No changes to add"),
      );
      await refresh();
    },
    [refresh],
  );

  return {
    pendingChanges,
    heldByOthers,
    conflicts,
    setConflicts,
    busy,
    setBusy,
    scanning,
    refresh,
    rescan,
    reconcileDropped,
  };
}

export type RefreshCycle = ReturnType<typeof useRefreshCycle>;
