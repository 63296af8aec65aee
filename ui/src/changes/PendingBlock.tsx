// The own numbered pending changelists as cards, each ready to submit on its own or with the rest.
import type { MouseEvent as ReactMouseEvent } from "react";
import type { ContextMenuItem } from "../shared/ContextMenu";
import { field, type FileRecord, type P4Record } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { splitPath } from "../shared/paths";
import { statusGlyph } from "../frame/status-glyph";
import { translate } from "../shared/translate";

export interface PendingBlockProps {
  changes: P4Record[];
  filesOf: (change: string) => FileRecord[];
  expanded: ReadonlySet<string>;
  cardFile: FileRecord | null;
  onToggle: (change: string) => void;
  onPickFile: (record: FileRecord) => void;
  onSubmit: (change: string) => void;
  onSubmitAll: () => void;
  menuOf: (record: P4Record, files: FileRecord[]) => ContextMenuItem[];
  openContextMenu: (event: ReactMouseEvent, items: ContextMenuItem[]) => void;
}

export function PendingBlock(props: PendingBlockProps) {
  return (
    <div className="pending" data-testid="pending-block">
      <div className="pending-head">
        <span className="dot" />
        <span>{translate("Pending · ready to Submit")}</span>
        <button
          className="pbtn"
          data-testid="submit-all-cards"
          title={translate("Submit all to the server")}
          onClick={props.onSubmitAll}
        >
          {translate("Submit all")} ↑
        </button>
      </div>
      {props.changes.map((record) => (
        <PendingCard key={field(record, "change")} record={record} {...props} />
      ))}
    </div>
  );
}

function PendingCard(props: PendingBlockProps & { record: P4Record }) {
  const { record } = props;
  const change = field(record, "change");
  const files = props.filesOf(change);
  const open = props.expanded.has(change);
  const description = field(record, "desc").trim() || translate("(no description)");
  return (
    <div className="pcard" data-testid="pending-card" data-change={change}>
      <div className="pcard-head" onClick={() => props.onToggle(change)}>
        <span className={open ? "pchev open" : "pchev"}>{Icon.chevron}</span>
        <span className="pnum">#{change}</span>
        <span className="pdesc">{description}</span>
        <span className="pcount">{translate("{n} files", { n: files.length })}</span>
        <button
          className="picon"
          data-testid="card-submit"
          title={translate("Submit to server")}
          onClick={(event) => {
            event.stopPropagation();
            props.onSubmit(change);
          }}
        >
          ↑
        </button>
        <button
          className="picon"
          data-testid="card-more"
          title={translate("More")}
          onClick={(event) => props.openContextMenu(event, props.menuOf(record, files))}
        >
          ⋯
        </button>
      </div>
      {open && (
        <div className="pfiles">
          {files.length === 0 ? (
            <div className="pempty">
              {translate("(files are outside the current working folder)")}
            </div>
          ) : (
            files.map((file) => {
              const { name, dir } = splitPath(file.depotFile);
              const glyph = statusGlyph(file.action);
              const selected = props.cardFile?.depotFile === file.depotFile;
              return (
                <div
                  key={file.depotFile}
                  className={selected ? "pfile sel" : "pfile"}
                  data-testid="card-file"
                  data-depot={file.depotFile}
                  onClick={() => props.onPickFile(file)}
                >
                  <span className={`stat ${glyph.cls}`}>{glyph.ch}</span>
                  <span className="fn">{name}</span>
                  <span className="fd">{dir}</span>
                </div>
              );
            })
          )}
        </div>
      )}
    </div>
  );
}
