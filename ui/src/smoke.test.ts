import { expect, test } from "vitest";

test("the page mounts into #root", async () => {
  document.body.innerHTML = '<div id="root"></div>';
  await import("./main");
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(document.getElementById("root")!.textContent).toContain("Corvane Keep");
});
