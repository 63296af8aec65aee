// The bottom line: the last p4 run with a peek at the recent ones, and the dock buttons.
import { useRef, useState, type ReactElement } from "react";
import { LogRowPlace } from "./dock-places";
import type { LogEntry } from "../shared/event-lists";
import type { DockTab } from "./frame-services";
import { Icon } from "../shared/icons";
import { logResultText } from "./log-result";
import { translate } from "../shared/translate";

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
  const lastText = last ? `${last.cmd}  ${logResultText(last)}` : "p4 — ready";
  // A check mark only beside a run that went well.
  const failed = !working && last !== undefined && !last.ok;
  const dotClass = working ? "st-dot mini-spin" : failed ? "st-dot failed" : "st-dot";
  return (
    <footer className="statusbar">
      <div
        className="st-part"
        title={translate("Recent commands")}
        data-testid="status-part"
        onMouseEnter={show}
        onMouseLeave={hide}
      >
        <span className={dotClass} data-testid="status-dot">
          {working ? Icon.spinner : failed ? Icon.cross : Icon.check}
        </span>
        {/* One line; the whole text is in the tooltip and the Log. */}
        <span className="st-last" data-testid="status-last" title={lastText}>
          {lastText.replace(/\s*\n\s*/g, " · ")}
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
      {dockButtons(hasProject).map((button) => (
        <button
          key={button.tab}
          className="st-btn"
          data-testid="open-dock"
          data-tab={button.tab}
          title={button.title}
          onClick={() => toggleDock(button.tab)}
        >
          {button.icon}
          <span>{button.label}</span>
        </button>
      ))}
    </footer>
  );
}

/** The dock's buttons at the right end; the Unreal log only with a project. "Log" stays in English. */
function dockButtons(hasProject: boolean) {
  const buttons: { tab: DockTab; icon: ReactElement; label: string; title: string }[] = [
    { tab: "terminal", icon: Icon.terminal, label: translate("Terminal"), title: "Ctrl+`" },
    { tab: "log", icon: Icon.log, label: "Log", title: "Ctrl+L" },
  ];
  if (hasProject) {
    buttons.unshift({
      tab: "unreal",
      icon: Icon.hex,
      label: "Unreal",
      title: translate("Unreal Log"),
    });
  }
  return buttons;
}
