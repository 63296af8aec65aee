// The Changes tab: filter, pending cards, scan bar, the list with its header, and the commit box.
import type { ReactNode } from "react";
import type { MenuOpening } from "../shared/context-menu-position";
import type { ChangesState } from "./use-changes-state";
import { FileList } from "./FileList";
import { Icon } from "../shared/icons";
import type { HeldBy } from "../frame/opened-rules";
import { translate } from "../shared/translate";

export interface ChangesTabProps {
  changes: ChangesState;
  others: ReadonlyMap<string, HeldBy>;
  busy: boolean;
  scanning: boolean;
  workingFolder: string;
  onRefresh: () => void;
  onContext: (index: number, event: MenuOpening) => void;
  pending: ReactNode;
  commitBox: ReactNode;
}

const EMPTY_TEXT =
  "No open files yet.\nEdit assets in Unreal (Source Control → Perforce) — they show up here on their own.\n\nEdited files outside Perforce? Actions → “Rescan changes”.";

export function ChangesTab(props: ChangesTabProps) {
  const { changes, busy, scanning } = props;
  const scanText =
    translate("Scanning disk for changes…") +
    (props.workingFolder
      ? ""
      : translate(" for the whole workspace this is slow — pick a project folder above"));
  return (
    <div className="changes">
      <div className="filter">
        {Icon.search}
        <input
          className="filter-input"
          data-testid="filter"
          placeholder={translate("Filter {n} files…", { n: changes.defaultFiles.length })}
          value={changes.filterText}
          onChange={(event) => changes.setFilterText(event.target.value)}
        />
      </div>
      {props.pending}
      {scanning && (
        <div className="scanbar" data-testid="scan-bar">
          <span className="mini-spin">{Icon.spinner}</span>
          {scanText}
        </div>
      )}
      <div className="list-head">
        <button
          className={changes.allTicked ? "fchk ck small" : "fchk off small"}
          data-testid="tick-all"
          title={changes.allTicked ? translate("Deselect all") : translate("Select all")}
          onClick={changes.toggleTickAll}
        >
          {changes.allTicked && Icon.check}
        </button>
        <span className="list-count" data-testid="tick-count">
          {translate("{a} of {b} selected", { a: changes.ticked.size, b: changes.rows.length })}
        </span>
        <button
          className="refresh-btn"
          data-testid="refresh"
          title={translate("Re-read open files (p4 opened)")}
          disabled={busy || scanning}
          onClick={props.onRefresh}
        >
          <span className={busy || scanning ? "spinning" : ""}>{Icon.sync}</span>
          {scanning ? translate("Scanning…") : translate("Refresh")}
        </button>
      </div>
      {changes.rows.length > 0 ? (
        <FileList
          files={changes.rows}
          sel={changes.primaryRow}
          selRows={changes.selectedRows}
          checked={changes.ticked}
          others={props.others}
          onRowClick={changes.clickRow}
          onToggle={changes.toggleTick}
          onContext={props.onContext}
        />
      ) : (
        <div className="empty-list" data-testid="empty-list">
          {scanning ? (
            <>
              <span className="mini-spin">{Icon.spinner}</span>
              {translate("Scanning disk for changes…")}
            </>
          ) : (
            <>
              {Icon.upload}
              <p>{busy ? translate("Loading…") : translate(EMPTY_TEXT)}</p>
            </>
          )}
        </div>
      )}
      {props.commitBox}
    </div>
  );
}
