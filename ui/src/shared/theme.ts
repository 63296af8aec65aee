// The colour theme: dark unless "light" is stored; applied as a class on the body.
import { useLayoutEffect, useState } from "react";
import { readStored, writeStored } from "./storage";

const THEME_KEY = "cvn-theme";

export function loadLightTheme(): boolean {
  return readStored(THEME_KEY) === "light";
}

export function applyTheme(light: boolean): void {
  document.body.classList.toggle("light", light);
}

export function useTheme(): [boolean, () => void] {
  const [isLight, setLight] = useState(loadLightTheme);
  // Before the browser paints, so a change never shows one frame in the old theme.
  useLayoutEffect(() => {
    applyTheme(isLight);
    writeStored(THEME_KEY, isLight ? "light" : "dark");
  }, [isLight]);
  return [isLight, () => setLight((light) => !light)];
}
