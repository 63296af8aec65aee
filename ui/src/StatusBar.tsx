// The bottom line: the last p4 run with a peek at the recent ones, and the dock buttons.
import { useRef, useState } from "react";
import { LogRowPlace } from "./dock-places";
import type { LogEntry } from "./event-lists";
import type { DockTab } from "./frame-services";
import { Icon } from "./icons";
import { logResultText } from "./log-result";
import { translate } from "./translate";

const PEEK_HIDE_MS = 220;
const PEEK_ENTRIES = 40;

export interface StatusBarProps {
  working: boolean;
  log: LogEntry[];
  hasProject: boolean;
  toggleDock: (tab: DockTab) => void;
}

export function StatusBar({ working, log, hasProject, toggleDock }: StatusBarProps) {
  const [peek, setPeek] = useState(false);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = () => {
    clearTimeout(hideTimer.current);
    setPeek(true);
  };
  const hide = () => {
    clearTimeout(hideTimer.current);
    hideTimer.current = setTimeout(() => setPeek(false), PEEK_HIDE_MS);
  };
  const last = log[log.length - 1];
  return (
    <footer className="statusbar">
      <div
        className="st-part"
        title={translate("Recent commands")}
        data-testid="status-part"
        onMouseEnter={show}
        onMouseLeave={hide}
      >
        <span className="st-dot">{working ? Icon.spinner : Icon.check}</span>
        <span className="st-last" data-testid="status-last">
          {last ? `${last.cmd}  ${logResultText(last)}` : "p4 — ready"}
        </span>
      </div>
      {peek && log.length > 0 && (
        <div className="logpeek" data-testid="log-peek" onMouseEnter={show} onMouseLeave={hide}>
          <div className="logpeek-head">
            {translate("Log")} · {log.length}
          </div>
          {log.slice(-PEEK_ENTRIES).map((entry) => (
            <LogRowPlace key={entry.id} entry={entry} />
          ))}
        </div>
      )}
      <div className="st-space" />
      {hasProject && (
        <button
          className="st-btn"
          data-testid="open-dock"
          data-tab="unreal"
          title={translate("Unreal Log")}
          onClick={() => toggleDock("unreal")}
        >
          {Icon.hex}
          <span>Unreal</span>
        </button>
      )}
      <button
        className="st-btn"
        data-testid="open-dock"
        data-tab="terminal"
        title="Ctrl+`"
        onClick={() => toggleDock("terminal")}
      >
        {Icon.terminal}
        <span>{translate("Terminal")}</span>
      </button>
      <button
        className="st-btn"
        data-testid="open-dock"
        data-tab="log"
        title="Ctrl+L"
        onClick={() => toggleDock("log")}
      >
        {Icon.log}
        <span>Log</span>
      </button>
    </footer>
  );
}
