// Files dragged over the window: the drop zone while they hover, reconcile when they land.
import { useEffect, useRef, useState } from "react";
import { listenDragDrop } from "../shared/native-events";

export function useFileDrop(onDrop: (paths: string[]) => void): boolean {
  const [dragging, setDragging] = useState(false);
  const latest = useRef(onDrop);
  latest.current = onDrop;
  useEffect(
    () =>
      listenDragDrop((payload) => {
        if (payload.type === "enter" || payload.type === "over") {
          setDragging(true);
          return;
        }
        setDragging(false);
        if (payload.type === "drop") latest.current(payload.paths ?? []);
      }),
    [],
  );
  return dragging;
}
