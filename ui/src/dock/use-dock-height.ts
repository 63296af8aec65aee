// The dock's height as the main window keeps it, stored on every change, and its resize by drag.
import { useCallback, useEffect, useState, type MouseEvent } from "react";
import { draggedDockHeight, storeDockHeight, storedDockHeight } from "./dock-height";

export function useDockHeight(): { height: number; resizeDock: (event: MouseEvent) => void } {
  const [height, setHeight] = useState(storedDockHeight);
  useEffect(() => storeDockHeight(height), [height]);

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
  return { height, resizeDock };
}
