// Places in the frame for the dock, the log rows, the build, People and the AI tools.
import type { ReactNode } from "react";
import type { LogEntry } from "./event-lists";
import type { DockTab, FrameServices } from "./frame-services";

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

export function DockPlace(_props: DockPlaceProps) {
  return null;
}

/** One entry of the log, as the status bar's peek lists them. */
export function LogRowPlace(_props: { entry: LogEntry }) {
  return null;
}

export interface BuildPlace {
  startBuild: () => void;
  /** The picker, window or chip while a build is chosen or runs. */
  view: ReactNode;
}

export function useBuild(_frame: FrameServices): BuildPlace {
  return { startBuild: () => undefined, view: null };
}

/** The title bar's place for opening People and Roles. */
export function PeopleButtonPlace(_props: { onOpen: () => void }) {
  return null;
}

export function PeopleDialogPlace(_props: { frame: FrameServices; onClose: () => void }) {
  return null;
}

/** The commit box's place for drafting the message from the ticked files. */
export function CommitAiPlace(_props: {
  frame: FrameServices;
  onDraft: (summary: string, body: string) => void;
}) {
  return null;
}

/** A row of the Settings card for the AI service. */
export function SettingsAiRowPlace(_props: { frame: FrameServices }) {
  return null;
}
