import { expect, test } from "vitest";
import { installShellMock } from "./test/shell-mock";

test("the page puts the stored theme and scale in force before its first render, then mounts into #root on the splash", async () => {
  installShellMock();
  localStorage.setItem("cvn-theme", "light");
  localStorage.setItem("cvn-zoom", "1.5");
  document.body.innerHTML = '<div id="root"></div>';
  await import("./main");
  expect(document.getElementById("root")!.childElementCount).toBe(0);
  expect(document.body.classList.contains("light")).toBe(true);
  expect(document.documentElement.style.getPropertyValue("--zoom")).toBe("1.5");
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(document.querySelector('[data-testid="splash"]')).not.toBeNull();
});
