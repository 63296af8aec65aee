// The window the user works in once connected: the frame, its shared state and services, and the
// places where the tabs, views, dock and dialogs mount.
import { useMemo, useRef, useState, type CSSProperties } from "react";
import "./main-window.css";
import { AppModal, isAppModal } from "./AppModal";
import { ConflictBanner, OfflineBanner, SessionExpiredBanner } from "./Banners";
import { ChangesTab } from "../changes/ChangesTab";
import { CommitBox } from "../changes/CommitBox";
import { ConfirmDialog } from "../shared/ConfirmDialog";
import { ContextMenu } from "../shared/ContextMenu";
import {
  CommitAiPlace,
  DockPlace,
  PeopleButtonPlace,
  PeopleDialogPlace,
  SettingsAiRowPlace,
  useBuild,
} from "./dock-places";
import { DropZone } from "./DropZone";
import { field, type P4Record, type SavedSession } from "../shared/file-record";
import type { DockTab, FrameServices, Modal, Tab } from "./frame-services";
import { serverText } from "./frame-rules";
import {
  HistoryDetailPlace,
  HistoryListPlace,
  useHistory,
  type HistoryState,
} from "./history-places";
import type { LanguageCode } from "../shared/language";
import { cardMenu, folderMenu, mainMenus, workspaceMenu } from "./main-menus";
import { MenuBar } from "./MenuBar";
import { NativeApi } from "../shared/native-api";
import { PendingBlock } from "../changes/PendingBlock";
import { PromptDialog } from "../shared/PromptDialog";
import { SignInAgainDialog } from "./SignInAgainDialog";
import { copyText, revealInExplorer } from "./shell-actions";
import { StatusBar } from "./StatusBar";
import { TitleBar } from "./TitleBar";
import { Toast } from "./Toast";
import { Toolbar } from "./Toolbar";
import { TransferModal } from "./TransferModal";
import { translate } from "../shared/translate";
import { useChangesState } from "../changes/use-changes-state";
import { useCommitFlow } from "../changes/use-commit-flow";
import { useEditors } from "./use-editors";
import { useFileActions } from "../changes/use-file-actions";
import { useFileDrop } from "./use-file-drop";
import { useFrameDialogs } from "./use-frame-dialogs";
import { useFrameKeys } from "./use-frame-keys";
import { useLatestChangePoll } from "./use-latest-change-poll";
import { useLogList } from "./use-log-list";
import { usePaneWidths } from "./use-pane-widths";
import { useProjectFiles } from "./use-project-files";
import { useConflicts } from "./use-conflicts";
import { useRefreshCycle } from "./use-refresh-cycle";
import { useSessionExpiry } from "./use-session-expiry";
import { useWorkingFolder, useWorkspaceChoice } from "./use-workspace-choice";
import { useToast } from "./use-toast";
import { useTransfer } from "./use-transfer";
import {
  BlameDialogPlace,
  DiffDialogPlace,
  FileViewPlace,
  ResolveDialogPlace,
  SearchDialogPlace,
} from "./viewer-places";
import { failureText } from "../shared/failure-text";
import { confirmDiscardEdits, hasUnsavedEdits } from "../viewers/unsaved-edits";
import { filterChangeKeepsView, rowClickKeepsView, rowMenuKeepsView } from "./edit-guard-rules";

export interface MainWindowProps {
  info: P4Record;
  session: SavedSession;
  light: boolean;
  onToggleTheme: () => void;
  language: LanguageCode;
  onLanguage: (code: LanguageCode) => void;
  zoom: number;
  onZoom: (value: number) => void;
  /** Replaces the server info after a workspace switch. */
  onInfo: (info: P4Record) => void;
  /** Replaces and stores the session. */
  onSession: (session: SavedSession) => void;
  onDisconnect: () => void;
}

export function MainWindow(props: MainWindowProps) {
  const { info, session } = props;
  const [tab, setTab] = useState<Tab>("changes");
  const [modal, setModal] = useState<Modal | null>(null);
  const [dockOpen, setDockOpen] = useState(false);
  const [dockTab, setDockTab] = useState<DockTab>("log");
  const [toast, showToast] = useToast();
  const dialogs = useFrameDialogs();
  const widths = usePaneWidths();
  const editors = useEditors();
  const [log, clearLog] = useLogList();
  const changes = useChangesState(() => confirmDiscardEdits(dialogs.askConfirm));
  const transfer = useTransfer();
  // The History tab's state is built after the services it needs; the cycle reaches it through this.
  const historyRef = useRef<HistoryState | null>(null);
  const loadHistory = (folder?: string) => historyRef.current?.loadHistory(folder);

  const working = useWorkingFolder(info);
  const { workingFolder } = working;
  const cycle = useRefreshCycle({
    info,
    tab,
    folder: working.folder,
    showToast,
    applyOpened: changes.applyOpened,
  });
  const { busy, refresh } = cycle;
  const choice = useWorkspaceChoice({
    info,
    session,
    tab,
    working,
    refresh,
    setBusy: cycle.setBusy,
    onInfo: props.onInfo,
    onSession: props.onSession,
    showToast,
    setModal,
    clearPrimaryRow: changes.clearPrimaryRow,
    loadHistory,
    clearHistory: () => historyRef.current?.clear(),
  });
  const conflicts = useConflicts({ setConflicts: cycle.setConflicts, refresh, showToast });
  const { projectFile, solutionPath } = useProjectFiles(workingFolder);
  const offline = useLatestChangePoll({
    workingFolder,
    tab,
    info,
    showToast,
    refresh: () => void refresh(),
    loadHistory: () => loadHistory(),
  });
  const expiry = useSessionExpiry({ onInfo: props.onInfo, refresh: () => void refresh() });
  const dragging = useFileDrop((paths) => void cycle.reconcileDropped(paths));

  const { defaultFiles, ticked } = changes;
  const tickedFiles = useMemo(
    () => defaultFiles.filter((record) => ticked.has(record.depotFile ?? "")),
    [defaultFiles, ticked],
  );
  const frame: FrameServices = {
    info,
    session,
    tab,
    workingFolder,
    projectFile,
    solutionPath,
    busy,
    setBusy: cycle.setBusy,
    showToast,
    askConfirm: dialogs.askConfirm,
    openPrompt: dialogs.openPrompt,
    openContextMenu: dialogs.openContextMenu,
    revealInExplorer: (path) => void revealInExplorer(path, showToast),
    copyText: (text, what) => void copyText(text, what, showToast),
    editorId: editors.editorId,
    editorName: editors.editorName,
    openModal: setModal,
    closeModal: () => setModal(null),
    refresh: () => refresh(),
    openBlame: (spec, name) => setModal({ kind: "blame", spec, name }),
    tickedFiles,
  };
  const history = useHistory(frame);
  historyRef.current = history;
  const build = useBuild(frame);
  const fileActions = useFileActions(frame);

  const commit = useCommitFlow({
    openedFiles: changes.openedFiles,
    ticked: changes.ticked,
    pendingChanges: cycle.pendingChanges,
    workingFolder,
    setBusy: cycle.setBusy,
    showToast,
    askConfirm: dialogs.askConfirm,
    openPrompt: dialogs.openPrompt,
    refresh: () => refresh(),
    loadHistory: () => loadHistory(),
    transferSettled: transfer.settled,
  });

  const toggleDock = (next: DockTab) => {
    if (dockOpen && dockTab === next) {
      setDockOpen(false);
    } else {
      setDockTab(next);
      setDockOpen(true);
    }
  };

  // Text changed in the code editor is never dropped without the user's word. With nothing to lose
  // the action runs at once, within its event: a field changed later than its event is set back to
  // its old text meanwhile, and a key typed then is lost.
  const keepEdits = (then: () => void) => {
    if (!hasUnsavedEdits()) return then();
    void confirmDiscardEdits(dialogs.askConfirm).then((leave) => leave && then());
  };
  const chooseTab = (next: Tab) =>
    keepEdits(() => {
      setTab(next);
      changes.releaseHeldFile();
      history.clearHistoryFile();
      if (next === "history") loadHistory(workingFolder);
    });

  const launchUnreal = async () => {
    try {
      await NativeApi.launchFile(projectFile);
      showToast(translate("Launching Unreal…"));
    } catch (error) {
      showToast(failureText(error), true);
    }
  };

  const browseRoot = () => void choice.browseFolder("");
  useFrameKeys({
    log: () => toggleDock("log"),
    terminal: () => toggleDock("terminal"),
    refresh: () => void refresh(),
    rescan: () => void cycle.rescan(),
    getLatest: () => void commit.getLatest(),
    submitAll: () => void commit.submitAll(),
    build: build.startBuild,
  });

  const workspace = field(info, "clientName");
  const toolbarWorkspaceMenu = workspaceMenu({
    workspace,
    reveal: () => frame.revealInExplorer(field(info, "clientRoot")),
    openWorkspaceList: () => void choice.openWorkspaceList(),
    copyName: () => frame.copyText(workspace, translate("Workspace name")),
  });
  const toolbarFolderMenu = folderMenu({
    hasProject: projectFile !== "",
    hasSolution: solutionPath !== "",
    launchUnreal: () => void launchUnreal(),
    startBuild: build.startBuild,
    reveal: () => frame.revealInExplorer(workingFolder || field(info, "clientRoot")),
    browseRoot,
    copyPath: () => frame.copyText(workingFolder || "//…", translate("Path")),
  });
  const menuOfCard = (record: P4Record, files: typeof changes.openedFiles) => {
    const change = field(record, "change");
    return cardMenu({
      fileCount: files.length,
      editDescription: () => void commit.editDescription(record),
      shelve: () => void commit.shelveChangelist(change),
      unshelve: () => void commit.unshelveChangelist(change),
      deleteShelved: () => void commit.deleteShelvedFiles(change),
      uncommit: () => void commit.uncommitFiles(files),
      discard: () => void fileActions.discardFiles(files),
    });
  };

  const menus = mainMenus({
    dockOpen,
    dockTab,
    conflicts: cycle.conflicts.length,
    hasProject: projectFile !== "",
    hasSolution: solutionPath !== "",
    openWorkspaceList: () => void choice.openWorkspaceList(),
    browseRoot,
    disconnect: props.onDisconnect,
    refresh: () => void refresh(),
    rescan: () => void cycle.rescan(),
    getLatest: () => void commit.getLatest(),
    commit: () => void commit.commitTicked(),
    submitAll: () => void commit.submitAll(),
    openResolve: () => conflicts.setResolveOpen(true),
    revertAll: () => void fileActions.revertAll(changes.openedFiles),
    toggleDock,
    openSearch: () => setModal({ kind: "search" }),
    startBuild: build.startBuild,
    openPeople: () => setModal({ kind: "users" }),
    openSettings: () => setModal({ kind: "settings" }),
    openAbout: () => setModal({ kind: "about" }),
  });

  const style = {
    "--left-w": `${widths.leftWidth}px`,
    "--right-zone-w": `${widths.zoneWidth}px`,
  } as CSSProperties;
  const closeModal = () => setModal(null);

  return (
    <div className="win main-frame" data-testid="main-window" style={style}>
      <TitleBar light={props.light} onToggleTheme={props.onToggleTheme}>
        <MenuBar menus={menus} />
        <div className="conn-pill" title={translate("Connected server")} data-testid="connection">
          <span className="dot" />
          <span className="conn-server" data-testid="connection-server">
            {serverText(session, info, "connected")}
          </span>
        </div>
        <PeopleButtonPlace onOpen={() => setModal({ kind: "users" })} />
      </TitleBar>
      <Toolbar
        workspace={workspace}
        workingFolder={workingFolder}
        busy={busy}
        pendingCount={cycle.pendingChanges.length}
        workspaceMenu={toolbarWorkspaceMenu}
        folderMenu={toolbarFolderMenu}
        openContextMenu={dialogs.openContextMenu}
        onWorkspace={() => void choice.openWorkspaceList()}
        onFolder={browseRoot}
        onGetLatest={() => void commit.getLatest()}
        onSubmitAll={() => void commit.submitAll()}
        onZoneResize={widths.startZoneDrag}
      />
      {expiry.expired ? (
        <SessionExpiredBanner onSignIn={expiry.openSignIn} />
      ) : (
        offline && <OfflineBanner />
      )}
      {tab === "changes" && cycle.conflicts.length > 0 && (
        <ConflictBanner
          count={cycle.conflicts.length}
          onOpen={() => conflicts.setResolveOpen(true)}
        />
      )}
      <main className="main">
        <section className="left">
          <div className="tabs">
            <button
              className={tab === "changes" ? "tab on" : "tab"}
              data-testid="tab-changes"
              onClick={() => chooseTab("changes")}
            >
              {translate("Changes")}
              <span className="badge">{changes.defaultFiles.length}</span>
            </button>
            <button
              className={tab === "history" ? "tab on" : "tab"}
              data-testid="tab-history"
              onClick={() => chooseTab("history")}
            >
              {translate("History")}
            </button>
          </div>
          {tab === "changes" ? (
            <ChangesTab
              changes={{
                ...changes,
                clickRow: (index, event) =>
                  rowClickKeepsView(changes.rows, index, changes.viewedFile)
                    ? changes.clickRow(index, event)
                    : keepEdits(() => changes.clickRow(index, event)),
                setFilterText: (text) =>
                  filterChangeKeepsView({ ...changes, text, viewed: changes.viewedFile })
                    ? changes.setFilterText(text)
                    : keepEdits(() => changes.setFilterText(text)),
              }}
              others={cycle.heldByOthers}
              busy={busy}
              scanning={cycle.scanning}
              workingFolder={workingFolder}
              onRefresh={() => void refresh()}
              onContext={(index, event) => {
                const openMenu = () => {
                  const multi = changes.selectForMenu(index);
                  fileActions.openFileMenu(
                    event,
                    changes.rows,
                    index,
                    multi,
                    changes.selectedRows,
                    cycle.pendingChanges,
                  );
                };
                const keepsView = rowMenuKeepsView({
                  ...changes,
                  index,
                  viewed: changes.viewedFile,
                });
                if (keepsView || !hasUnsavedEdits()) return openMenu();
                event.preventDefault();
                keepEdits(openMenu);
              }}
              pending={
                cycle.pendingChanges.length > 0 && (
                  <PendingBlock
                    changes={cycle.pendingChanges}
                    filesOf={commit.cardFilesOf}
                    expanded={commit.expandedCards}
                    cardFile={changes.cardFile}
                    onToggle={commit.toggleCard}
                    onPickFile={(file) => keepEdits(() => changes.pickCardFile(file))}
                    onSubmit={(change) => void commit.submitChangelist(change)}
                    onSubmitAll={() => void commit.submitAll()}
                    menuOf={menuOfCard}
                    openContextMenu={dialogs.openContextMenu}
                  />
                )
              }
              commitBox={
                <CommitBox
                  summary={commit.summaryDraft}
                  body={commit.bodyDraft}
                  onSummary={commit.setSummaryDraft}
                  onBody={commit.setBodyDraft}
                  tickedCount={changes.ticked.size}
                  busy={busy}
                  onCommit={() => void commit.commitTicked()}
                  aiTool={
                    <CommitAiPlace
                      frame={frame}
                      setSummaryDraft={commit.setSummaryDraft}
                      setBodyDraft={commit.setBodyDraft}
                    />
                  }
                />
              }
            />
          ) : (
            <HistoryListPlace frame={frame} history={history} />
          )}
        </section>
        <div
          className="left-handle"
          title={translate("Drag to resize")}
          onMouseDown={widths.startLeftDrag}
        />
        <section className="right">
          {tab === "changes" ? (
            <FileViewPlace
              frame={frame}
              file={changes.viewedFile}
              revertFile={(record) => void fileActions.revertFile(record)}
            />
          ) : (
            <HistoryDetailPlace frame={frame} history={history} />
          )}
        </section>
      </main>
      <DockPlace
        frame={frame}
        open={dockOpen}
        tab={dockTab}
        setTab={setDockTab}
        onClose={() => setDockOpen(false)}
        log={log}
        clearLog={clearLog}
      />
      <StatusBar
        working={busy || cycle.scanning || transfer.transfer !== null}
        log={log}
        hasProject={projectFile !== ""}
        toggleDock={toggleDock}
      />
      {dragging && <DropZone />}
      {isAppModal(modal) && (
        <AppModal
          modal={modal}
          info={info}
          session={session}
          light={props.light}
          toggleTheme={props.onToggleTheme}
          lang={props.language}
          setLang={props.onLanguage}
          zoom={props.zoom}
          setZoom={props.onZoom}
          editors={editors.editors}
          editorId={editors.editorId}
          onPickEditor={editors.pickEditor}
          onClose={closeModal}
          onPickWorkspace={(name) => void choice.switchWorkspace(name)}
          onBrowse={(path) => void choice.browseFolder(path)}
          onChoose={choice.chooseFolder}
          onDisconnect={props.onDisconnect}
          settingsExtra={<SettingsAiRowPlace frame={frame} />}
        />
      )}
      {modal?.kind === "users" && <PeopleDialogPlace frame={frame} onClose={closeModal} />}
      {modal?.kind === "search" && <SearchDialogPlace frame={frame} onClose={closeModal} />}
      {modal?.kind === "blame" && (
        <BlameDialogPlace frame={frame} spec={modal.spec} name={modal.name} onClose={closeModal} />
      )}
      {modal?.kind === "diff" && (
        <DiffDialogPlace title={modal.title} text={modal.text} onClose={closeModal} />
      )}
      {conflicts.resolveOpen && (
        <ResolveDialogPlace
          frame={frame}
          conflicts={cycle.conflicts}
          onResolve={conflicts.resolveConflicts}
          onClose={() => conflicts.setResolveOpen(false)}
        />
      )}
      {dialogs.confirmation && (
        <ConfirmDialog {...dialogs.confirmation} onClose={dialogs.answerConfirm} />
      )}
      {expiry.signingIn && (
        <SignInAgainDialog
          session={session}
          onSignedIn={expiry.signedIn}
          onClose={expiry.closeSignIn}
        />
      )}
      {dialogs.prompt && <PromptDialog {...dialogs.prompt} onClose={dialogs.closePrompt} />}
      {transfer.shown && transfer.transfer && <TransferModal transfer={transfer.transfer} />}
      {build.view}
      {dialogs.contextMenu && (
        <ContextMenu {...dialogs.contextMenu} onClose={dialogs.closeContextMenu} />
      )}
      {toast && <Toast toast={toast} />}
    </div>
  );
}
