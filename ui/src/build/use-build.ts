// The build as the main window keeps it: the picker, the window or chip, and the streamed lines.
import { useCallback, useEffect, useRef, useState } from "react";
import { appendBuildLine } from "../shared/event-lists";
import { NativeApi } from "../shared/native-api";
import { listenNative } from "../shared/native-events";
import { translate } from "../shared/translate";

export interface BuildState {
  pickerOpen: boolean;
  shown: boolean;
  minimised: boolean;
  lines: string[];
  building: boolean;
  /** null until the final event of a build. */
  ok: boolean | null;
  startBuild: () => void;
  runBuild: (config: string) => void;
  closePicker: () => void;
  minimise: () => void;
  expand: () => void;
  hide: () => void;
}

export function useBuildState(
  sln: string,
  showToast: (text: string, error?: boolean) => void,
): BuildState {
  const [pickerOpen, setPickerOpen] = useState(false);
  const [shown, setShown] = useState(false);
  const [minimised, setMinimised] = useState(false);
  const [lines, setLines] = useState<string[]>([]);
  const [building, setBuilding] = useState(false);
  const [ok, setOk] = useState<boolean | null>(null);
  const solution = useRef(sln);
  solution.current = sln;

  // Every build's events count, whoever started it; the outcome comes from the final event only.
  useEffect(
    () =>
      listenNative("build-log", (event) => {
        setLines((list) => appendBuildLine(list, event.line));
        if (event.done) {
          setBuilding(false);
          setOk(event.ok);
        }
      }),
    [],
  );

  const startBuild = useCallback(() => {
    if (!solution.current) {
      showToast(
        translate("No .sln found in the working folder. Choose the project folder first."),
        true,
      );
      return;
    }
    setPickerOpen(true);
  }, [showToast]);

  const runBuild = useCallback((config: string) => {
    setPickerOpen(false);
    const path = solution.current;
    if (!path) return;
    setLines([]);
    setOk(null);
    setBuilding(true);
    setShown(true);
    setMinimised(false);
    NativeApi.buildSln(path, config).catch(() => undefined);
  }, []);

  return {
    pickerOpen,
    shown,
    minimised,
    lines,
    building,
    ok,
    startBuild,
    runBuild,
    closePicker: useCallback(() => setPickerOpen(false), []),
    minimise: useCallback(() => setMinimised(true), []),
    expand: useCallback(() => setMinimised(false), []),
    hide: useCallback(() => setShown(false), []),
  };
}
