// One submitted changelist: its header and its files as a virtual list of 52 px rows.
import "./history.css";
import { useEffect, useMemo, useRef, useState } from "react";
import { describeFiles } from "../changes/describe-files";
import { field, type FileRecord, type P4Record } from "../shared/file-record";
import { formatTime } from "../shared/format-time";
import { Icon } from "../shared/icons";
import { splitPath } from "../shared/paths";
import { statusGlyph } from "../frame/status-glyph";
import { translate } from "../shared/translate";
import { useObservedHeight } from "../shared/use-observed-height";
import { visibleRows } from "../shared/visible-rows";

const ROW_HEIGHT = 52;
const OVERSCAN = 6;
const UNMEASURED_HEIGHT = 500;

export interface HistoryDetailProps {
  detail: P4Record | null;
  busy: boolean;
  onOpen: (file: FileRecord) => void;
  selected: string;
  split: boolean;
  width?: number;
}

export function HistoryDetail({
  detail,
  busy,
  onOpen,
  selected,
  split,
  width,
}: HistoryDetailProps) {
  // Read once per detail: a changelist can hold many thousand files and scrolling renders often.
  const files = useMemo(() => (detail ? describeFiles(detail) : []), [detail]);
  const className = split ? "right histlist" : "right";
  // Beside an opened file: as wide as asked, giving way in a narrow pane so the file view keeps
  // room for its tools.
  const style = width === undefined ? undefined : { width };
  if (busy || !detail) {
    return (
      <div className={className} style={style} data-testid="history-detail">
        <div className="nofile">
          {busy ? <span className="ldr" /> : Icon.clock}
          <span>{translate(busy ? "Loading file list…" : "Select a changelist in History")}</span>
        </div>
      </div>
    );
  }
  const change = field(detail, "change");
  const desc = field(detail, "desc").trim();
  const summary = translate("{user} · {time} · {n} file(s)", {
    user: field(detail, "user"),
    time: formatTime(field(detail, "time")),
    n: files.length,
  });
  return (
    <div className={className} style={style} data-testid="history-detail">
      <div className="diffhead">
        <span className="histh-no">#{change}</span>
        <div className="ttl">
          <div className="histh-desc">{desc || translate("(no description)")}</div>
          <div className="m" title={summary}>
            {summary}
          </div>
        </div>
      </div>
      <VirtualFiles
        change={change}
        files={files}
        selected={selected}
        onOpen={(file) =>
          onOpen({
            depotFile: file.depotFile,
            action: file.action,
            rev: file.rev,
            type: "",
            change,
            _spec: `${file.depotFile}#${file.rev}`,
          })
        }
      />
    </div>
  );
}

interface VirtualFilesProps {
  change: string;
  files: ReturnType<typeof describeFiles>;
  selected: string;
  onOpen: (file: ReturnType<typeof describeFiles>[number]) => void;
}

function VirtualFiles({ change, files, selected, onOpen }: VirtualFilesProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [offset, setOffset] = useState(0);
  const height = useObservedHeight(scroller, UNMEASURED_HEIGHT);

  useEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
    setOffset(0);
  }, [change]);

  const { first, end } = visibleRows(offset, height, files.length, ROW_HEIGHT, OVERSCAN);
  const rows = [];
  for (let index = first; index < end; index++) {
    const file = files[index];
    const { name, dir } = splitPath(file.depotFile);
    const glyph = statusGlyph(file.action);
    const spec = `${file.depotFile}#${file.rev}`;
    rows.push(
      <div
        key={index}
        className={spec === selected ? "crow click sel" : "crow click"}
        style={{
          position: "absolute",
          top: index * ROW_HEIGHT,
          height: ROW_HEIGHT,
          left: 0,
          right: 0,
        }}
        data-testid="history-file"
        data-depot={file.depotFile}
        onClick={() => onOpen(file)}
      >
        <span className={`stat ${glyph.cls}`}>{glyph.ch}</span>
        <div className="hbody">
          <div className="n">{name}</div>
          <div className="p">
            {dir}#{file.rev}
          </div>
        </div>
        <span className="crow-go">{Icon.chevron}</span>
      </div>,
    );
  }
  return (
    <div
      className="hfiles"
      ref={scroller}
      onScroll={(event) => setOffset(event.currentTarget.scrollTop)}
    >
      <div style={{ position: "relative", height: files.length * ROW_HEIGHT }}>{rows}</div>
    </div>
  );
}
