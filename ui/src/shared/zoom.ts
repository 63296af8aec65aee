// The interface scale, applied to the whole document with CSS zoom.
import { useLayoutEffect, useState } from "react";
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

export function applyZoom(value: number): void {
  const text = String(value);
  const root = document.documentElement;
  root.style.setProperty("zoom", text);
  root.style.setProperty("--zoom", text);
}

export function useZoom(): [number, (value: number) => void] {
  const [zoom, setZoomState] = useState(loadZoom);
  useLayoutEffect(() => {
    applyZoom(zoom);
    writeStored(ZOOM_KEY, String(zoom));
  }, [zoom]);
  return [zoom, (value: number) => setZoomState(clampZoom(value))];
}

/**
 * The scale in force. Pointer positions and the window's inner size come unscaled, while the page
 * lays out in scaled pixels: divide the former by this to place things in the latter.
 */
export function pageZoom(): number {
  const value = Number(getComputedStyle(document.documentElement).zoom);
  return value > 0 ? value : 1;
}
