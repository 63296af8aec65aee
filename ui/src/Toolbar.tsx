// Workspace, working folder and the Get Latest or Submit zone under the title bar.
import type { MouseEvent as ReactMouseEvent } from "react";
import type { ContextMenuItem } from "./ContextMenu";
import { Icon } from "./icons";
import { translate } from "./translate";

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
      <button
        className="tzone ws-zone"
        data-testid="workspace-switch"
        title={translate("Switch workspace · right-click for more")}
        onClick={props.onWorkspace}
        onContextMenu={(event) => props.openContextMenu(event, props.workspaceMenu)}
      >
        <span className="tz-ic">{Icon.monitor}</span>
        <span className="tz-text">
          <span className="tz-label">{translate("Workspace")}</span>
          <span className="tz-value" data-testid="connection-workspace">
            {props.workspace || "—"}
          </span>
        </span>
        <span className="tz-chev">{Icon.chev}</span>
      </button>
      <div className="tcol">
        <button
          className="tzone folder-zone"
          data-testid="working-folder"
          title={translate("Choose the project working folder · right-click for more")}
          onClick={props.onFolder}
          onContextMenu={(event) => props.openContextMenu(event, props.folderMenu)}
        >
          <span className="tz-ic">{Icon.branch}</span>
          <span className="tz-text">
            <span className="tz-label">{translate("Working folder")}</span>
            <span className="tz-value mono">
              {props.workingFolder || translate("whole workspace (//…)")}
            </span>
          </span>
          <span className="tz-chev">{Icon.chev}</span>
        </button>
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
