import { expect, test } from "vitest";
import { installShellMock } from "./test/shell-mock";

test("the page mounts into #root and starts on the splash", async () => {
  installShellMock();
  document.body.innerHTML = '<div id="root"></div>';
  await import("./main");
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(document.querySelector('[data-testid="splash"]')).not.toBeNull();
});
