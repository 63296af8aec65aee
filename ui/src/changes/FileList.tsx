// The opened files as windowed rows: only the visible rows and a few around them are drawn.
import {
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
} from "react";
import type { MenuOpening } from "../shared/context-menu-position";
import { OVERSCAN, ROW_SLOT } from "./changes-rules";
import type { FileRecord } from "../shared/file-record";
import { Icon } from "../shared/icons";
import type { HeldBy } from "../frame/opened-rules";
import { splitPath } from "../shared/paths";
import { statusGlyph } from "../frame/status-glyph";
import { translate } from "../shared/translate";
import { RowThumbnailPlace } from "../frame/viewer-places";
import { rowKeyDown } from "../shared/row-keys";
import { useObservedHeight } from "../shared/use-observed-height";
import { visibleRows } from "../shared/visible-rows";

const UNMEASURED_HEIGHT = 500;

export interface FileListProps {
  files: FileRecord[];
  sel: number | null;
  selRows: ReadonlySet<number>;
  checked: ReadonlySet<string>;
  others: ReadonlyMap<string, HeldBy>;
  onRowClick: (index: number, event: ReactMouseEvent | ReactKeyboardEvent) => void;
  onToggle: (index: number, path: string) => void;
  onContext: (index: number, event: MenuOpening) => void;
}

export function FileList(props: FileListProps) {
  const { files } = props;
  const box = useRef<HTMLDivElement>(null);
  // The stylesheet sets the row pitch (denser in a short pane); an empty element of that height
  // tells it to the windowing.
  const slotProbe = useRef<HTMLDivElement>(null);
  const [offset, setOffset] = useState(0);
  const height = useObservedHeight(box, UNMEASURED_HEIGHT);
  const slot = useObservedHeight(slotProbe, ROW_SLOT);
  const { first, end } = visibleRows(offset, height, files.length, slot, OVERSCAN);
  const rows = [];
  for (let index = first; index < end; index++) {
    rows.push(
      <FileRow
        key={`${files[index].depotFile ?? ""}${index}`}
        index={index}
        slot={slot}
        {...props}
      />,
    );
  }
  return (
    <div
      className="files"
      ref={box}
      data-testid="file-list"
      onScroll={(event) => setOffset(event.currentTarget.scrollTop)}
    >
      <div className="row-slot" ref={slotProbe} aria-hidden />
      <div className="vspace" style={{ height: files.length * slot }}>
        {rows}
      </div>
    </div>
  );
}

function FileRow(props: FileListProps & { index: number; slot: number }) {
  const { index, files, checked, others } = props;
  const record = files[index];
  const depot = record.depotFile ?? "";
  const { name, dir } = splitPath(record.depotFile);
  const ticked = checked.has(depot);
  const held = others.get(depot);
  const glyph = statusGlyph(record.action);
  let className = "file";
  if (props.selRows.has(index)) className += " sel";
  if (props.sel === index) className += " primary";
  return (
    <div
      className={className}
      style={{ top: index * props.slot }}
      data-testid="file-row"
      data-depot={depot}
      tabIndex={0}
      onClick={(event) => props.onRowClick(index, event)}
      onContextMenu={(event) => props.onContext(index, event)}
      onKeyDown={(event) =>
        rowKeyDown(event, {
          rows: ".file",
          scope: ".files",
          open: (key) => props.onRowClick(index, key),
          menu: (key) => props.onContext(index, key),
        })
      }
    >
      <button
        className={ticked ? "fchk ck" : "fchk off"}
        data-testid="file-tick"
        aria-pressed={ticked}
        onClick={(event) => {
          event.stopPropagation();
          props.onToggle(index, depot);
        }}
      >
        {ticked && Icon.check}
      </button>
      <RowThumbnailPlace record={record} />
      <div className="fname">
        <div className="fn">{name}</div>
        <div className="fd">{dir}</div>
      </div>
      {held && (
        <span
          className={held.locked ? "held locked" : "held"}
          title={
            held.locked
              ? translate("Locked by {u}", { u: held.user })
              : translate("Also open by {u}", { u: held.user })
          }
        >
          {held.locked ? Icon.lock : Icon.people}
          {held.user}
        </span>
      )}
      <span className={`stat ${glyph.cls}`}>{glyph.ch}</span>
    </div>
  );
}
