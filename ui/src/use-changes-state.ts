// The opened files and what the user does with them in the Changes list: ticks, selection, filter.
import { useCallback, useMemo, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import {
  allTicked,
  clickedSelection,
  toggledAll,
  toggledTicks,
  visibleFiles as filterRows,
} from "./changes-rules";
import type { FileRecord } from "./file-record";
import { defaultDepotPaths, defaultFiles, keptPrimaryRow, nextTicks } from "./opened-rules";

export function useChangesState() {
  const [openedFiles, setOpenedFiles] = useState<FileRecord[]>([]);
  const [ticked, setTicked] = useState<Set<string>>(() => new Set());
  const known = useRef<Set<string>>(new Set());
  const [selectedRows, setSelectedRows] = useState<Set<number>>(() => new Set());
  const [primaryRow, setPrimaryRow] = useState<number | null>(null);
  const [cardFile, setCardFile] = useState<FileRecord | null>(null);
  const [filterText, setFilterTextState] = useState("");

  const defaults = useMemo(() => defaultFiles(openedFiles), [openedFiles]);
  const rows = useMemo(() => filterRows(defaults, filterText), [defaults, filterText]);
  const allTickedNow = useMemo(() => allTicked(ticked, rows), [ticked, rows]);
  const viewedFile = cardFile ?? (primaryRow !== null ? (rows[primaryRow] ?? null) : null);

  // Read by applyOpened, which runs outside a render.
  const latest = useRef({ rows, primaryRow, filterText, cardFile, ticked });
  latest.current = { rows, primaryRow, filterText, cardFile, ticked };

  const applyOpened = useCallback((files: FileRecord[]) => {
    const previous = latest.current;
    const paths = defaultDepotPaths(files);
    const ticks = nextTicks(known.current, previous.ticked, paths);
    known.current = new Set(paths);
    const newRows = filterRows(defaultFiles(files), previous.filterText);
    // The viewed file is followed by its depot path, so a refresh never swaps it for another.
    const viewedDepot =
      previous.primaryRow !== null ? previous.rows[previous.primaryRow]?.depotFile : undefined;
    const sameRow = viewedDepot ? newRows.findIndex((r) => r.depotFile === viewedDepot) : -1;
    const cardDepot = previous.cardFile?.depotFile;
    setOpenedFiles(files);
    setTicked(ticks);
    setPrimaryRow(sameRow >= 0 ? sameRow : keptPrimaryRow(previous.primaryRow, newRows.length));
    setSelectedRows(new Set());
    setCardFile(cardDepot ? (files.find((r) => r.depotFile === cardDepot) ?? null) : null);
  }, []);

  const clickRow = (index: number, event: ReactMouseEvent | MouseEvent) => {
    setSelectedRows(
      clickedSelection(selectedRows, primaryRow, index, {
        shift: event.shiftKey,
        ctrl: event.ctrlKey || event.metaKey,
      }),
    );
    setPrimaryRow(index);
    setCardFile(null);
  };
  const toggleTick = (index: number, path: string) =>
    setTicked(toggledTicks(ticked, rows, selectedRows, index, path));
  const toggleTickAll = () => setTicked(toggledAll(ticked, rows));
  const setFilterText = (text: string) => {
    setFilterTextState(text);
    setSelectedRows(new Set());
  };
  /** A right-click outside the selection selects that row alone. */
  const selectForMenu = (index: number): boolean => {
    const multi = selectedRows.has(index) && selectedRows.size > 1;
    if (!selectedRows.has(index)) {
      setSelectedRows(new Set([index]));
      setPrimaryRow(index);
    }
    return multi;
  };

  return {
    openedFiles,
    defaultFiles: defaults,
    rows,
    ticked,
    allTicked: allTickedNow,
    selectedRows,
    primaryRow,
    setPrimaryRow,
    cardFile,
    setCardFile,
    viewedFile,
    filterText,
    setFilterText,
    applyOpened,
    clickRow,
    toggleTick,
    toggleTickAll,
    selectForMenu,
  };
}

export type ChangesState = ReturnType<typeof useChangesState>;
