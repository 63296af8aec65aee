// The interface scale, applied to the whole document with CSS zoom.
import { useEffect, useState } from "react";
import { readStored, writeStored } from "./storage";

const ZOOM_KEY = "cvn-zoom";
export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 2;

export function loadZoom(): number {
  const stored = readStored(ZOOM_KEY);
  const value = stored ? Number(stored) : NaN;
  return value >= MIN_ZOOM && value <= MAX_ZOOM ? value : 1;
}

/** Rounded to hundredths so that repeated steps of 0.1 stay exact, then kept in range. */
export function clampZoom(value: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round(value * 100) / 100));
}

export function useZoom(): [number, (value: number) => void] {
  const [zoom, setZoomState] = useState(loadZoom);
  useEffect(() => {
    const text = String(zoom);
    const root = document.documentElement;
    root.style.setProperty("zoom", text);
    root.style.setProperty("--zoom", text);
    writeStored(ZOOM_KEY, text);
  }, [zoom]);
  return [zoom, (value: number) => setZoomState(clampZoom(value))];
}
