import { afterEach, describe, expect, test } from "vitest";
import { useTheme } from "./theme";
import { clampZoom, loadZoom, useZoom } from "./zoom";
import { click, render } from "../test/render";

afterEach(() => {
  localStorage.clear();
  document.body.className = "";
  document.body.innerHTML = "";
});

function ThemeProbe() {
  const [light, toggle] = useTheme();
  return (
    <button data-testid="toggle" onClick={toggle}>
      {light ? "light" : "dark"}
    </button>
  );
}

function ZoomProbe({ to }: { to: number }) {
  const [zoom, setZoom] = useZoom();
  return (
    <button data-testid="zoom" onClick={() => setZoom(to)}>
      {zoom}
    </button>
  );
}

describe("theme", () => {
  test("only the exact word light gives the light theme; the first render rewrites the value", () => {
    localStorage.setItem("cvn-theme", "Light");
    const view = render(<ThemeProbe />);
    expect(view.get("toggle").textContent).toBe("dark");
    expect(localStorage.getItem("cvn-theme")).toBe("dark");
    expect(document.body.classList.contains("light")).toBe(false);
    view.unmount();
  });

  test("toggling sets the body class and stores the choice", () => {
    localStorage.setItem("cvn-theme", "light");
    const view = render(<ThemeProbe />);
    expect(document.body.classList.contains("light")).toBe(true);
    click(view.get("toggle"));
    expect(document.body.classList.contains("light")).toBe(false);
    expect(localStorage.getItem("cvn-theme")).toBe("dark");
    view.unmount();
  });
});

describe("zoom", () => {
  test.each([
    ["2.5", 1],
    ["0.4", 1],
    ["big", 1],
    ["", 1],
    [null, 1],
    ["0.5", 0.5],
    ["2", 2],
    ["1.25", 1.25],
  ])("stored %j gives %d", (stored, zoom) => {
    if (stored !== null) localStorage.setItem("cvn-zoom", stored);
    expect(loadZoom()).toBe(zoom);
  });

  test.each([
    [0.449, 0.5],
    [2.004, 2],
    [1.1 + 0.1, 1.2],
    [1.9 + 0.1, 2],
    [0.6 - 0.1, 0.5],
  ])("clampZoom(%d) is %d", (value, zoom) => {
    expect(clampZoom(value)).toBe(zoom);
  });

  test("a change scales the document, sets --zoom and is stored", () => {
    const view = render(<ZoomProbe to={1.5} />);
    click(view.get("zoom"));
    const root = document.documentElement.style;
    expect(root.getPropertyValue("--zoom")).toBe("1.5");
    expect(localStorage.getItem("cvn-zoom")).toBe("1.5");
    view.unmount();
  });
});
