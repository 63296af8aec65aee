// Workspace, working folder and the Get Latest or Submit zone under the title bar.
import type { MouseEvent as ReactMouseEvent, ReactElement, ReactNode } from "react";
import type { ContextMenuItem } from "../shared/ContextMenu";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";

export interface ToolbarProps {
  workspace: string;
  workingFolder: string;
  busy: boolean;
  pendingCount: number;
  workspaceMenu: ContextMenuItem[];
  folderMenu: ContextMenuItem[];
  openContextMenu: (event: ReactMouseEvent, items: ContextMenuItem[]) => void;
  onWorkspace: () => void;
  onFolder: () => void;
  onGetLatest: () => void;
  onSubmitAll: () => void;
  onZoneResize: (event: ReactMouseEvent) => void;
}

export function Toolbar(props: ToolbarProps) {
  const { busy, pendingCount } = props;
  return (
    <div className="toolbar">
      <PickerZone
        className="ws-zone"
        testId="workspace-switch"
        title={translate("Switch workspace · right-click for more")}
        icon={Icon.monitor}
        label={translate("Workspace")}
        value={<span data-testid="connection-workspace">{props.workspace || "—"}</span>}
        onClick={props.onWorkspace}
        onContextMenu={(event) => props.openContextMenu(event, props.workspaceMenu)}
      />
      <div className="tcol">
        <PickerZone
          className="folder-zone"
          testId="working-folder"
          title={translate("Choose the project working folder · right-click for more")}
          icon={Icon.branch}
          label={translate("Working folder")}
          value={
            <span className="mono">
              {props.workingFolder || translate("whole workspace (//…)")}
            </span>
          }
          onClick={props.onFolder}
          onContextMenu={(event) => props.openContextMenu(event, props.folderMenu)}
        />
        <div
          className="zone-handle"
          title={translate("Drag to resize")}
          onMouseDown={props.onZoneResize}
        />
        {pendingCount > 0 ? (
          <button
            className="tzone action-zone submit-zone"
            data-testid="submit-all"
            title={translate("Submit committed to the server (push)")}
            onClick={props.onSubmitAll}
          >
            <span className="tz-ic up">{Icon.up}</span>
            <span className="tz-text">
              <span className="tz-value">{translate("Submit to server")}</span>
              <span className="tz-label">
                {translate("{n} changelist(s) → push", { n: pendingCount })}
              </span>
            </span>
          </button>
        ) : (
          <button
            className="tzone action-zone"
            data-testid="get-latest"
            onClick={props.onGetLatest}
          >
            <span className={busy ? "tz-ic spinning" : "tz-ic"}>{Icon.sync}</span>
            <span className="tz-text">
              <span className="tz-value">{translate("Get Latest")}</span>
              <span className="tz-label">
                {busy ? translate("Working…") : translate("pull from server")}
              </span>
            </span>
          </button>
        )}
      </div>
    </div>
  );
}

interface PickerZoneProps {
  className: string;
  testId: string;
  title: string;
  icon: ReactElement;
  label: string;
  value: ReactNode;
  onClick: () => void;
  onContextMenu: (event: ReactMouseEvent) => void;
}

/** A zone that opens a picker on a click and more actions on a right-click. */
function PickerZone(props: PickerZoneProps) {
  return (
    <button
      className={`tzone ${props.className}`}
      data-testid={props.testId}
      title={props.title}
      onClick={props.onClick}
      onContextMenu={props.onContextMenu}
    >
      <span className="tz-ic">{props.icon}</span>
      <span className="tz-text">
        <span className="tz-label">{props.label}</span>
        <span className="tz-value">{props.value}</span>
      </span>
      <span className="tz-chev">{Icon.chev}</span>
    </button>
  );
}
