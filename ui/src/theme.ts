// The colour theme: dark unless "light" is stored; applied as a class on the body.
import { useEffect, useState } from "react";
import { readStored, writeStored } from "./storage";

const THEME_KEY = "cvn-theme";

export function loadLightTheme(): boolean {
  return readStored(THEME_KEY) === "light";
}

export function useTheme(): [boolean, () => void] {
  const [isLight, setLight] = useState(loadLightTheme);
  useEffect(() => {
    document.body.classList.toggle("light", isLight);
    writeStored(THEME_KEY, isLight ? "light" : "dark");
  }, [isLight]);
  return [isLight, () => setLight((light) => !light)];
}
