// The dock's state as the main window keeps it: open or closed, its tab and its height.
import { useCallback, useEffect, useState, type MouseEvent } from "react";
import { draggedDockHeight, storeDockHeight, storedDockHeight } from "./dock-height";

export type DockTab = "log" | "terminal" | "unreal";

export interface DockState {
  open: boolean;
  tab: DockTab;
  height: number;
  setTab: (tab: DockTab) => void;
  close: () => void;
  /** Closes the dock when it is open on that tab; otherwise opens it there. */
  toggleDock: (tab: DockTab) => void;
  /** Starts a drag of the resize handle. */
  resizeDock: (event: MouseEvent) => void;
}

export function useDock(): DockState {
  const [view, setView] = useState<{ open: boolean; tab: DockTab }>({ open: false, tab: "log" });
  const [height, setHeight] = useState(storedDockHeight);
  useEffect(() => storeDockHeight(height), [height]);

  const toggleDock = useCallback(
    (tab: DockTab) =>
      setView((shown) =>
        shown.open && shown.tab === tab ? { ...shown, open: false } : { open: true, tab },
      ),
    [],
  );
  const setTab = useCallback((tab: DockTab) => setView((shown) => ({ ...shown, tab })), []);
  const close = useCallback(() => setView((shown) => ({ ...shown, open: false })), []);

  const resizeDock = useCallback(
    (event: MouseEvent) => {
      event.preventDefault();
      const startY = event.clientY;
      const startHeight = height;
      document.body.classList.add("resizing-v");
      const move = (moved: globalThis.MouseEvent) =>
        setHeight(draggedDockHeight(startHeight, startY, moved.clientY, window.innerHeight));
      const end = () => {
        document.removeEventListener("mousemove", move);
        document.removeEventListener("mouseup", end);
        window.removeEventListener("blur", end);
        document.body.classList.remove("resizing-v");
      };
      document.addEventListener("mousemove", move);
      document.addEventListener("mouseup", end);
      window.addEventListener("blur", end);
    },
    [height],
  );

  return { ...view, height, setTab, close, toggleDock, resizeDock };
}
