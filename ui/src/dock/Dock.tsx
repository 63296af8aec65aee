// The panel along the bottom of the main window: Log, Terminal and, with a project, the Unreal log.
import type { MouseEvent, ReactElement } from "react";
import type { LogEntry } from "../shared/event-lists";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { LogPanel } from "./LogPanel";
import { TerminalPanel } from "./TerminalPanel";
import type { TerminalBlock } from "./terminal-rules";
import { UnrealLogPanel } from "./UnrealLogPanel";
import type { DockTab } from "../frame/frame-services";
import "./dock.css";

export interface DockProps {
  tab: DockTab;
  setTab: (tab: DockTab) => void;
  onClose: () => void;
  height: number;
  onResize: (event: MouseEvent) => void;
  logs: LogEntry[];
  onClearLogs: () => void;
  termLines: TerminalBlock[];
  termInput: string;
  setTermInput: (input: string) => void;
  termBusy: boolean;
  onRun: (text: string) => void;
  cmdHist: string[];
  onClearTerm: () => void;
  uproject: string;
}

const TABS: { key: DockTab; label: string; icon: ReactElement }[] = [
  { key: "log", label: "Log", icon: Icon.log },
  { key: "terminal", label: "Terminal", icon: Icon.terminal },
  { key: "unreal", label: "Unreal", icon: Icon.hex },
];

export function Dock(props: DockProps) {
  const { tab } = props;
  const offered = TABS.filter((entry) => entry.key !== "unreal" || props.uproject !== "");
  const clear = tab === "log" ? props.onClearLogs : tab === "terminal" ? props.onClearTerm : null;
  return (
    <div
      className="dockpanel"
      data-testid="dock"
      style={{ flexBasis: props.height, height: props.height }}
    >
      <div
        className="dockhandle"
        title={translate("Drag to resize")}
        onMouseDown={props.onResize}
      />
      <div className="dockhead">
        {offered.map((entry) => (
          <button
            key={entry.key}
            className={entry.key === tab ? "docktab on" : "docktab"}
            data-testid={`dock-tab-${entry.key}`}
            onClick={() => props.setTab(entry.key)}
          >
            {entry.icon}
            <span>{translate(entry.label)}</span>
            {entry.key === "log" && props.logs.length > 0 && (
              <span className="logn">{props.logs.length}</span>
            )}
          </button>
        ))}
        <span className="dockspace" />
        {clear && (
          <button className="loghbtn" data-testid="dock-clear" onClick={clear}>
            {translate("Clear")}
          </button>
        )}
        <button
          className="loghbtn x"
          data-testid="dock-close"
          title={translate("Close")}
          onClick={props.onClose}
        >
          {Icon.cross}
        </button>
      </div>
      {tab === "log" && <LogPanel logs={props.logs} />}
      {tab === "terminal" && (
        <TerminalPanel
          lines={props.termLines}
          input={props.termInput}
          setInput={props.setTermInput}
          busy={props.termBusy}
          onRun={props.onRun}
          cmdHist={props.cmdHist}
        />
      )}
      {tab === "unreal" && <UnrealLogPanel uproject={props.uproject} />}
    </div>
  );
}
