// Finds depot files under the working folder by part of their name while the user types. Its hits,
// up to 200, are windowed rows of a fixed height: only those in sight and a few around are drawn.
import { useEffect, useRef, useState } from "react";
import { isTextFile } from "../shared/file-kind";
import { field, type FileRecord } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";
import { useObservedHeight } from "../shared/use-observed-height";
import { visibleRows } from "../shared/visible-rows";
import { PickerFrame } from "./PickerFrame";

const MIN_QUERY = 2;
const DEBOUNCE_MS = 250;
const ROW_HEIGHT = 47;
// Also covers the "Searching…" line above the rows, which the scroll offset counts.
const OVERSCAN = 6;
const UNMEASURED_HEIGHT = 500;

export interface SearchDialogProps {
  scope: string;
  onClose: () => void;
  onOpenEditor: (depot: string) => void;
  onReveal: (depot: string) => void;
  onCopy: (depot: string) => void;
}

export function SearchDialog({
  scope,
  onClose,
  onOpenEditor,
  onReveal,
  onCopy,
}: SearchDialogProps) {
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<FileRecord[]>([]);
  const [searching, setSearching] = useState(false);
  const ticket = useRef(0);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const [offset, setOffset] = useState(0);
  const height = useObservedHeight(list, UNMEASURED_HEIGHT);

  useEffect(() => input.current?.focus(), []);

  useEffect(() => {
    const mine = ++ticket.current;
    const trimmed = query.trim();
    if (trimmed.length < MIN_QUERY) {
      setResults([]);
      setSearching(false);
      return;
    }
    setSearching(true);
    const timer = setTimeout(() => {
      NativeApi.searchFiles(trimmed, scope).then(
        (answer) => {
          if (mine !== ticket.current) return;
          setResults(answer ?? []);
          setSearching(false);
        },
        () => {
          if (mine !== ticket.current) return;
          setResults([]);
          setSearching(false);
        },
      );
    }, DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [query, scope]);

  const longEnough = query.trim().length >= MIN_QUERY;
  const { first, end } = visibleRows(offset, height, results.length, ROW_HEIGHT, OVERSCAN);
  return (
    <PickerFrame
      testId="search-dialog"
      panelClass="picker wide"
      icon={Icon.search}
      title={translate("Search depot")}
      sub={scope || "//…"}
      onClose={onClose}
    >
      <div className="ur-filter">
        {Icon.search}
        <input
          ref={input}
          data-testid="search-input"
          value={query}
          placeholder={translate("Type at least 2 characters…")}
          onChange={(event) => setQuery(event.target.value)}
        />
      </div>
      <div
        className="srch-list"
        data-testid="picker-list"
        ref={list}
        onScroll={(event) => setOffset(event.currentTarget.scrollTop)}
      >
        {searching && (
          <div className="empty">
            <span className="ldr sm" /> {translate("Searching…")}
          </div>
        )}
        {!searching && longEnough && results.length === 0 && (
          <div className="empty">{translate("No matches.")}</div>
        )}
        <div className="srch-rows" style={{ height: results.length * ROW_HEIGHT }}>
          {results.slice(first, end).map((record, at) => (
            <SearchRow
              key={field(record, "depotFile")}
              record={record}
              top={(first + at) * ROW_HEIGHT}
              onOpenEditor={onOpenEditor}
              onReveal={onReveal}
              onCopy={onCopy}
            />
          ))}
        </div>
      </div>
    </PickerFrame>
  );
}

interface SearchRowProps extends Pick<SearchDialogProps, "onOpenEditor" | "onReveal" | "onCopy"> {
  record: FileRecord;
  top: number;
}

function SearchRow({ record, top, onOpenEditor, onReveal, onCopy }: SearchRowProps) {
  const depot = field(record, "depotFile");
  const { name, dir } = splitPath(depot);
  return (
    <div
      className="srch-row"
      style={{ top, height: ROW_HEIGHT }}
      data-testid="search-result"
      data-depot={depot}
      onContextMenu={(event) => event.preventDefault()}
    >
      <div className="srch-body">
        <div className="n">{name}</div>
        <div className="p">{dir}</div>
      </div>
      {isTextFile(name) && (
        <button
          className="srch-act"
          title={translate("Open in editor")}
          data-testid="search-open-editor"
          onClick={() => onOpenEditor(depot)}
        >
          {Icon.vscode}
        </button>
      )}
      <button
        className="srch-act"
        title={translate("Open in Explorer")}
        data-testid="search-reveal"
        onClick={() => onReveal(depot)}
      >
        {Icon.folder}
      </button>
      <button
        className="srch-act"
        title={translate("Copy path")}
        data-testid="search-copy"
        onClick={() => onCopy(depot)}
      >
        ⧉
      </button>
    </div>
  );
}
