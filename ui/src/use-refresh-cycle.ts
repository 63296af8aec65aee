// Keeps the window in step with the workspace: opened files, pending changelists, files others hold,
// conflicts, the working folder and the workspace. Only the newest refresh applies its answers.
import { useCallback, useEffect, useRef, useState } from "react";
import { field, type FileRecord, type P4Record, type SavedSession } from "./file-record";
import type { Modal, Tab } from "./frame-services";
import { NativeApi } from "./native-api";
import { heldByOthers as othersOf, type HeldBy } from "./opened-rules";
import { loadScope, saveScope } from "./session-store";
import { translate } from "./translate";
import { failureText } from "./failure-text";

export interface RefreshCycleInput {
  info: P4Record;
  session: SavedSession | null;
  tab: Tab;
  onInfo: (info: P4Record) => void;
  onSession: (session: SavedSession) => void;
  showToast: (text: string, error?: boolean) => void;
  setModal: (modal: Modal | null) => void;
  applyOpened: (files: FileRecord[]) => void;
  clearPrimaryRow: () => void;
  loadHistory: (folder?: string) => void;
  clearHistory: () => void;
}

export function useRefreshCycle(input: RefreshCycleInput) {
  const live = useRef(input);
  live.current = input;
  const [workingFolder, setWorkingFolder] = useState(() =>
    loadScope(field(input.info, "clientName")),
  );
  // Read by refreshes that name no folder; set together with the state, so that a refresh started
  // before the next render (a focus refresh right after a choice) already takes the new folder.
  const folderRef = useRef(workingFolder);
  const enterFolder = useCallback((folder: string) => {
    folderRef.current = folder;
    setWorkingFolder(folder);
  }, []);
  const [pendingChanges, setPendingChanges] = useState<P4Record[]>([]);
  const [heldByOthers, setHeldByOthers] = useState<Map<string, HeldBy>>(() => new Map());
  const [conflicts, setConflicts] = useState<FileRecord[]>([]);
  const [resolveOpen, setResolveOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [scanning, setScanning] = useState(false);
  const generation = useRef(0);

  const loadOthers = useCallback(async (folder: string, g: number) => {
    const { info } = live.current;
    try {
      const records = await NativeApi.openedAll(folder);
      // An answer for a folder that a newer refresh has left behind is stale.
      if (g === generation.current) {
        setHeldByOthers(othersOf(records, field(info, "userName"), field(info, "clientName")));
      }
    } catch {
      // The map stays as it was.
    }
    setConflicts(await NativeApi.resolveList().catch(() => []));
  }, []);

  // The opened files and the pending changelists are asked for at once: each is a full run of p4
  // on a large workspace.
  const loadOpened = useCallback(
    async (folder: string, g: number) => {
      const changes = NativeApi.changes().catch(() => []);
      const files = await NativeApi.opened(folder);
      if (g !== generation.current) return;
      live.current.applyOpened(files);
      setPendingChanges(await changes);
      void loadOthers(folder, g);
    },
    [loadOthers],
  );

  const refresh = useCallback(
    async (folder: string = folderRef.current, scan = false) => {
      const g = ++generation.current;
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
        await loadOpened(folder, g);
      } catch (error) {
        if (newest()) live.current.showToast(failureText(error), true);
      }
      setScanning(false);
    },
    [loadOpened],
  );

  const rescan = useCallback(() => refresh(folderRef.current, true), [refresh]);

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

  const openWorkspaceList = useCallback(async () => {
    const { session, info, showToast, setModal } = live.current;
    if (!session) {
      showToast(translate("No session data for the workspace list"), true);
      return;
    }
    try {
      const items = await NativeApi.clients(session.server, session.user);
      setModal({ kind: "workspaces", items, current: field(info, "clientName") });
    } catch (error) {
      showToast(failureText(error), true);
    }
  }, []);

  const switchWorkspace = useCallback(
    async (name: string) => {
      const { session, showToast, setModal, onInfo, onSession } = live.current;
      setModal(null);
      setBusy(true);
      try {
        onInfo(await NativeApi.switchClient(name));
      } catch (error) {
        showToast(failureText(error), true);
        setBusy(false);
        return;
      }
      if (session) onSession({ ...session, client: name });
      const folder = loadScope(name);
      enterFolder(folder);
      await refresh(folder);
      live.current.showToast(translate("Active workspace: {c}", { c: name }));
    },
    [refresh, enterFolder],
  );

  const browseFolder = useCallback(async (path: string) => {
    try {
      const dirs = await NativeApi.dirs(path);
      live.current.setModal({ kind: "scope", path, dirs });
    } catch (error) {
      live.current.showToast(failureText(error), true);
    }
  }, []);

  const chooseFolder = useCallback(
    (path: string) => {
      const { info, setModal, clearHistory, clearPrimaryRow, tab, loadHistory } = live.current;
      setModal(null);
      enterFolder(path);
      saveScope(field(info, "clientName"), path);
      clearHistory();
      clearPrimaryRow();
      void refresh(path);
      if (tab === "history") loadHistory(path);
    },
    [refresh, enterFolder],
  );

  const resolveConflicts = useCallback(
    async (mode: string, file = "") => {
      try {
        await NativeApi.resolveFile(file, mode);
        const left = await NativeApi.resolveList();
        setConflicts(left);
        if (left.length === 0) {
          setResolveOpen(false);
          live.current.showToast(translate("All conflicts resolved."));
        }
      } catch (error) {
        live.current.showToast(failureText(error), true);
        return;
      }
      await refresh();
    },
    [refresh],
  );

  return {
    workingFolder,
    pendingChanges,
    heldByOthers,
    conflicts,
    resolveOpen,
    setResolveOpen,
    busy,
    setBusy,
    scanning,
    refresh,
    rescan,
    reconcileDropped,
    openWorkspaceList,
    switchWorkspace,
    browseFolder,
    chooseFolder,
    resolveConflicts,
  };
}

export type RefreshCycle = ReturnType<typeof useRefreshCycle>;
