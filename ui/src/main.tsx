import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./AppRoot";
import "./styles.css";
import { applyTheme, loadLightTheme } from "./shared/theme";
import { applyZoom, loadZoom } from "./shared/zoom";

// The stored theme and scale are in force before React's first render is painted.
applyTheme(loadLightTheme());
applyZoom(loadZoom());

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
