// The frame's places for the dock, the log rows, the build, People and the AI tools.
import type { ReactNode } from "react";
import { AiDraftButton } from "../ai/AiDraftButton";
import { AiSettingsRow } from "../ai/AiSettingsRow";
import { useAiDraft } from "../ai/use-ai-draft";
import { BuildChip } from "../build/BuildChip";
import { BuildPicker } from "../build/BuildPicker";
import { BuildWindow } from "../build/BuildWindow";
import { useBuildState } from "../build/use-build";
import { Dock } from "../dock/Dock";
import { LogRow } from "../dock/LogRow";
import { useDockHeight } from "../dock/use-dock-height";
import { useTerminal } from "../dock/use-terminal";
import type { LogEntry } from "../shared/event-lists";
import { field } from "../shared/file-record";
import type { DockTab, FrameServices } from "./frame-services";
import { Icon } from "../shared/icons";
import { PeopleDialog } from "../people/PeopleDialog";
import { translate } from "../shared/translate";

export interface DockPlaceProps {
  frame: FrameServices;
  /** The dock stays mounted while closed, so what it holds survives closing it. */
  open: boolean;
  tab: DockTab;
  setTab: (tab: DockTab) => void;
  onClose: () => void;
  log: LogEntry[];
  clearLog: () => void;
}

export function DockPlace({ frame, open, tab, setTab, onClose, log, clearLog }: DockPlaceProps) {
  const { height, resizeDock } = useDockHeight();
  const terminal = useTerminal();
  if (!open) return null;
  return (
    <Dock
      tab={tab}
      setTab={setTab}
      onClose={onClose}
      height={height}
      onResize={resizeDock}
      logs={log}
      onClearLogs={clearLog}
      termLines={terminal.blocks}
      termInput={terminal.input}
      setTermInput={terminal.setInput}
      termBusy={terminal.busy}
      onRun={terminal.runConsoleLine}
      cmdHist={terminal.history}
      onClearTerm={terminal.clearBlocks}
      uproject={frame.projectFile}
    />
  );
}

/** One entry of the log, as the status bar's peek lists them. */
export function LogRowPlace({ entry }: { entry: LogEntry }) {
  return <LogRow entry={entry} />;
}

export interface BuildPlace {
  startBuild: () => void;
  /** The picker, window or chip while a build is chosen or runs. */
  view: ReactNode;
}

export function useBuild(frame: FrameServices): BuildPlace {
  const build = useBuildState(frame.solutionPath, frame.showToast);
  const view = (
    <>
      {build.pickerOpen && <BuildPicker onPick={build.runBuild} onClose={build.closePicker} />}
      {build.shown && !build.minimised && (
        <BuildWindow
          lines={build.lines}
          building={build.building}
          ok={build.ok}
          sln={frame.solutionPath}
          onMinimize={build.minimise}
          onClose={build.hide}
        />
      )}
      {build.shown && build.minimised && (
        <BuildChip
          building={build.building}
          ok={build.ok}
          onExpand={build.expand}
          onClose={build.hide}
        />
      )}
    </>
  );
  return { startBuild: build.startBuild, view };
}

/** The title bar's button that opens People and Roles. */
export function PeopleButtonPlace({ onOpen }: { onOpen: () => void }) {
  return (
    <button
      className="tbtn"
      data-testid="open-people"
      title={translate("People & Roles — who works on this depot")}
      onClick={onOpen}
    >
      {Icon.people}
    </button>
  );
}

export function PeopleDialogPlace({
  frame,
  onClose,
}: {
  frame: FrameServices;
  onClose: () => void;
}) {
  return (
    <PeopleDialog me={field(frame.info, "userName")} onClose={onClose} onFlash={frame.showToast} />
  );
}

/** The commit box's button that drafts the message from the ticked files. */
export function CommitAiPlace({
  frame,
  setSummaryDraft,
  setBodyDraft,
}: {
  frame: FrameServices;
  setSummaryDraft: (text: string) => void;
  setBodyDraft: (text: string) => void;
}) {
  const { drafting, draftWithAi } = useAiDraft({
    files: frame.tickedFiles,
    setSummaryDraft,
    setBodyDraft,
    showToast: frame.showToast,
  });
  return (
    <AiDraftButton
      drafting={drafting}
      nothingTicked={frame.tickedFiles.length === 0}
      onDraft={draftWithAi}
    />
  );
}

/** The Settings card's row for the AI-service key. */
export function SettingsAiRowPlace({ frame }: { frame: FrameServices }) {
  return <AiSettingsRow onFlash={frame.showToast} />;
}
