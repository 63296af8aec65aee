// The own numbered pending changelists as cards, each ready to submit on its own or with the rest.
import type { ContextMenuItem } from "../shared/ContextMenu";
import type { MenuOpening } from "../shared/context-menu-position";
import { field, type FileRecord, type P4Record } from "../shared/file-record";
import { firstLine } from "../shared/description-text";
import { Icon } from "../shared/icons";
import { splitPath } from "../shared/paths";
import { statusGlyph } from "../frame/status-glyph";
import { rowKeyDown, type RowKeys } from "../shared/row-keys";
import { translate } from "../shared/translate";

/** The arrows walk card headers and card files alike, top to bottom. */
const CARD_ROWS: Pick<RowKeys, "rows" | "scope"> = {
  rows: ".pcard-head, .pfile",
  scope: ".pending",
};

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
  openContextMenu: (event: MenuOpening, items: ContextMenuItem[]) => void;
}

export function PendingBlock(props: PendingBlockProps) {
  return (
    <div className="pending" data-testid="pending-block">
      <div className="pending-head">
        <span className="dot" />
        <span className="pending-title" title={translate("Pending · ready to Submit")}>
          {translate("Pending · ready to Submit")}
        </span>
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
  const description = firstLine(field(record, "desc")) || translate("(no description)");
  return (
    <div className="pcard" data-testid="pending-card" data-change={change}>
      <div
        className="pcard-head"
        tabIndex={0}
        aria-expanded={open}
        onClick={() => props.onToggle(change)}
        onKeyDown={(event) =>
          rowKeyDown(event, {
            ...CARD_ROWS,
            open: () => props.onToggle(change),
            menu: (key) => props.openContextMenu(key, props.menuOf(record, files)),
          })
        }
      >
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
                  tabIndex={0}
                  onClick={() => props.onPickFile(file)}
                  onKeyDown={(event) =>
                    rowKeyDown(event, { ...CARD_ROWS, open: () => props.onPickFile(file) })
                  }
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
