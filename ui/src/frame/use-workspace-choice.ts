// The workspace and the working folder the window shows, and the user's ways of changing them.
import { useCallback, useRef, useState } from "react";
import { field, type P4Record, type SavedSession } from "../shared/file-record";
import type { Modal, Tab } from "./frame-services";
import { NativeApi } from "../shared/native-api";
import { loadScope, saveScope } from "../connect/session-store";
import { translate } from "../shared/translate";
import { failureText } from "../shared/failure-text";

/** The working folder, remembered per workspace. */
export function useWorkingFolder(info: P4Record) {
  const [workingFolder, setWorkingFolder] = useState(() => loadScope(field(info, "clientName")));
  // Read by refreshes that name no folder; set together with the state, so that a refresh started
  // before the next render (a focus refresh right after a choice) already takes the new folder.
  const folder = useRef(workingFolder);
  const enterFolder = useCallback((path: string) => {
    folder.current = path;
    setWorkingFolder(path);
  }, []);
  return { workingFolder, folder, enterFolder };
}

export type WorkingFolder = ReturnType<typeof useWorkingFolder>;

export interface WorkspaceChoiceInput {
  info: P4Record;
  session: SavedSession | null;
  tab: Tab;
  working: WorkingFolder;
  refresh: (folder?: string) => Promise<void>;
  setBusy: (busy: boolean) => void;
  onInfo: (info: P4Record) => void;
  onSession: (session: SavedSession) => void;
  showToast: (text: string, error?: boolean) => void;
  setModal: (modal: Modal | null) => void;
  clearPrimaryRow: () => void;
  loadHistory: (folder?: string) => void;
  clearHistory: () => void;
}

export function useWorkspaceChoice(input: WorkspaceChoiceInput) {
  const live = useRef(input);
  live.current = input;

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

  const switchWorkspace = useCallback(async (name: string) => {
    const { session, showToast, setModal, onInfo, onSession, setBusy } = live.current;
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
    live.current.working.enterFolder(folder);
    await live.current.refresh(folder);
    live.current.showToast(translate("Active workspace: {c}", { c: name }));
  }, []);

  const browseFolder = useCallback(async (path: string) => {
    try {
      const dirs = await NativeApi.dirs(path);
      live.current.setModal({ kind: "scope", path, dirs });
    } catch (error) {
      live.current.showToast(failureText(error), true);
    }
  }, []);

  const chooseFolder = useCallback((path: string) => {
    const { info, setModal, clearHistory, clearPrimaryRow, tab, loadHistory, working, refresh } =
      live.current;
    setModal(null);
    working.enterFolder(path);
    saveScope(field(info, "clientName"), path);
    clearHistory();
    clearPrimaryRow();
    void refresh(path);
    if (tab === "history") loadHistory(path);
  }, []);

  return { openWorkspaceList, switchWorkspace, browseFolder, chooseFolder };
}
