import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";

function AppRoot() {
  return <main className="app-root">Corvane Keep</main>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
