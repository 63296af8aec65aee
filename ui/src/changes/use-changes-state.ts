// The opened files and what the user does with them in the Changes list: ticks, selection, filter.
import { useCallback, useMemo, useRef, useState } from "react";
import {
  allTicked,
  clickedSelection,
  toggledAll,
  toggledTicks,
  visibleFiles as filterRows,
} from "./changes-rules";
import { depotPaths, type FileRecord } from "../shared/file-record";
import { defaultFiles, keptPrimaryRow, nextTicks } from "../frame/opened-rules";
import { hasUnsavedEdits } from "../viewers/unsaved-edits";

type SelectionKeys = Pick<MouseEvent, "shiftKey" | "ctrlKey" | "metaKey">;

/**
 * `askToLeave` asks whether unsaved editor text of the viewed file may go; it is asked when a
 * refresh or a folder change would take that file out of view.
 */
export function useChangesState(askToLeave: () => Promise<boolean>) {
  const [openedFiles, setOpenedFiles] = useState<FileRecord[]>([]);
  const [ticked, setTicked] = useState<Set<string>>(() => new Set());
  // The default-changelist paths of the last refresh.
  const known = useRef<string[]>([]);
  const [selectedRows, setSelectedRows] = useState<Set<number>>(() => new Set());
  const [primaryRow, setPrimaryRow] = useState<number | null>(null);
  const [cardFile, setCardFile] = useState<FileRecord | null>(null);
  const [filterText, setFilterTextState] = useState("");
  // The file being edited, kept in view after it left the list until the user lets its text go.
  const [heldFile, setHeldState] = useState<FileRecord | null>(null);
  const held = useRef<FileRecord | null>(null);
  const setHeldFile = useCallback((record: FileRecord | null) => {
    held.current = record;
    setHeldState(record);
  }, []);
  const ask = useRef(askToLeave);
  ask.current = askToLeave;

  const defaults = useMemo(() => defaultFiles(openedFiles), [openedFiles]);
  const rows = useMemo(() => filterRows(defaults, filterText), [defaults, filterText]);
  const allTickedNow = useMemo(() => allTicked(ticked, rows), [ticked, rows]);
  const viewedFile =
    heldFile ?? cardFile ?? (primaryRow !== null ? (rows[primaryRow] ?? null) : null);

  // Read by applyOpened, which runs outside a render.
  const latest = useRef({
    openedFiles,
    rows,
    primaryRow,
    filterText,
    cardFile,
    ticked,
    viewedFile,
  });
  latest.current = { openedFiles, rows, primaryRow, filterText, cardFile, ticked, viewedFile };

  /** Holds the viewed file while its unsaved text would go with it, and asks whether it may. */
  const keepEditedFile = useCallback(
    (before: FileRecord | null, after: FileRecord | null) => {
      const stays = before?.depotFile === after?.depotFile;
      if (held.current) {
        // Asked already: the held file stays until its text is saved or dropped, or it is back.
        if (stays || !hasUnsavedEdits()) setHeldFile(null);
        return;
      }
      if (!before || stays || !hasUnsavedEdits()) return;
      setHeldFile(before);
      void ask.current().then((leave) => {
        if (leave && held.current === before) setHeldFile(null);
      });
    },
    [setHeldFile],
  );

  const applyOpened = useCallback(
    (files: FileRecord[]) => {
      const previous = latest.current;
      // The channel hands back the very list it gave before when nothing changed: its rows and
      // ticks stand, and 50,000 files make no new sets.
      let ticks = previous.ticked;
      let newRows = previous.rows;
      if (files !== previous.openedFiles) {
        const defaults = defaultFiles(files);
        const paths = depotPaths(defaults);
        ticks = nextTicks(known.current, previous.ticked, paths);
        known.current = paths;
        newRows = filterRows(defaults, previous.filterText);
      }
      // The viewed file is followed by its depot path, so a refresh never swaps it for another.
      const viewedDepot =
        held.current?.depotFile ??
        (previous.primaryRow !== null ? previous.rows[previous.primaryRow]?.depotFile : undefined);
      const sameRow = viewedDepot ? newRows.findIndex((r) => r.depotFile === viewedDepot) : -1;
      const cardDepot = previous.cardFile?.depotFile;
      const card = cardDepot ? (files.find((r) => r.depotFile === cardDepot) ?? null) : null;
      const primary = sameRow >= 0 ? sameRow : keptPrimaryRow(previous.primaryRow, newRows.length);
      keepEditedFile(previous.viewedFile, card ?? (primary !== null ? newRows[primary] : null));
      setOpenedFiles(files);
      setTicked(ticks);
      setPrimaryRow(primary);
      setSelectedRows(new Set());
      setCardFile(card);
    },
    [keepEditedFile],
  );

  /** A new working folder starts without a viewed row. */
  const clearPrimaryRow = () => {
    keepEditedFile(viewedFile, cardFile);
    setPrimaryRow(null);
  };

  /** A click, or Enter or Space on a focused row: Shift and Ctrl extend the selection alike. */
  const clickRow = (index: number, event: SelectionKeys) => {
    setSelectedRows(
      clickedSelection(selectedRows, primaryRow, index, {
        shift: event.shiftKey,
        ctrl: event.ctrlKey || event.metaKey,
      }),
    );
    setPrimaryRow(index);
    setCardFile(null);
    setHeldFile(null);
  };
  const pickCardFile = (record: FileRecord) => {
    setCardFile(record);
    setHeldFile(null);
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
      setHeldFile(null);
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
    clearPrimaryRow,
    cardFile,
    pickCardFile,
    heldFile,
    releaseHeldFile: () => setHeldFile(null),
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
