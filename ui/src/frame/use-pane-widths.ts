// The left pane and the action zone: widths read from storage, dragged by their handles, stored back.
import { useCallback, useState, type MouseEvent as ReactMouseEvent } from "react";
import { clamp, draggedLeftWidth, storedWidth } from "./frame-rules";
import { readStored, writeStored } from "../shared/storage";
import { pageZoom } from "../shared/zoom";

const LEFT_KEY = "cvn-left-w";
const ZONE_KEY = "cvn-sync-w";

export function usePaneWidths() {
  const [leftWidth, setLeftWidth] = useState(() => storedWidth(readStored(LEFT_KEY), 280, 380));
  const [zoneWidth, setZoneWidth] = useState(() => storedWidth(readStored(ZONE_KEY), 150, 220));

  const drag = useCallback((event: ReactMouseEvent, follow: (dx: number) => void) => {
    event.preventDefault();
    const x0 = event.clientX;
    document.body.classList.add("resizing");
    const move = (moved: MouseEvent) => follow(moved.clientX - x0);
    const end = () => {
      document.body.classList.remove("resizing");
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", end);
      window.removeEventListener("blur", end);
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", end);
    window.addEventListener("blur", end);
  }, []);

  const startLeftDrag = (event: ReactMouseEvent) => {
    const start = leftWidth;
    drag(event, (dx) => {
      const width = draggedLeftWidth(start, dx, window.innerWidth / pageZoom());
      setLeftWidth(width);
      writeStored(LEFT_KEY, String(Math.round(width)));
    });
  };
  const startZoneDrag = (event: ReactMouseEvent) => {
    const start = zoneWidth;
    drag(event, (dx) => {
      const width = clamp(start - dx, 160, 520);
      setZoneWidth(width);
      writeStored(ZONE_KEY, String(Math.round(width)));
    });
  };
  return { leftWidth, zoneWidth, startLeftDrag, startZoneDrag };
}
