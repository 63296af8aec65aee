// Changed text in the code editor survives whatever would replace the viewed file until the user
// agrees to lose it.
import { afterEach, beforeEach, expect, test } from "vitest";
import { click, settle, type, type Mounted } from "../test/render";
import { mountMainWindow } from "../test/main-window";
import type { ShellMock } from "../test/shell-mock";

let view: Mounted;
let shell: ShellMock;

beforeEach(() => {
  ({ view, shell } = mountMainWindow({
    opened: [
      { depotFile: "//depot/Game/A.cpp", action: "edit", change: "default" },
      { depotFile: "//depot/Game/B.cpp", action: "edit", change: "default" },
    ],
    changes: [],
  }));
  shell.answer("read_depot", () => Promise.resolve(new TextEncoder().encode("int a;\n")));
  shell.answer("p4_diff", () => Promise.resolve(""));
});
afterEach(() => {
  view.unmount();
  localStorage.clear();
});

const row = (depot: string) =>
  view.container.querySelector<HTMLElement>(`[data-testid="file-row"][data-depot="${depot}"]`)!;
const editor = () => view.find("code-editor") as HTMLTextAreaElement | null;

async function editA() {
  await settle();
  click(row("//depot/Game/A.cpp"));
  await settle();
  click(view.get("code-edit"));
  type(editor()!, "int changed;\n");
}

test.each([
  ["another row", () => click(row("//depot/Game/B.cpp"))],
  ["the History tab", () => click(view.get("tab-history"))],
  [
    "a filter that shows another file in the row",
    () => type(view.get("filter") as HTMLInputElement, "B.cpp"),
  ],
])("%s asks first; no keeps the text, yes lets it go", async (_, leave) => {
  await editA();
  leave();
  await settle();
  click(view.get("confirm-cancel"));
  await settle();
  expect(editor()?.value).toBe("int changed;\n");
  leave();
  await settle();
  click(view.get("confirm-ok"));
  await settle();
  expect(editor()).toBeNull();
});

test("unchanged text, or a filter that keeps the file, lets go without asking", async () => {
  await editA();
  type(view.get("filter") as HTMLInputElement, "A.cpp");
  await settle();
  expect(view.find("confirm-dialog")).toBeNull();
  expect(editor()?.value).toBe("int changed;\n");
  type(editor()!, "int a;\n");
  click(row("//depot/Game/A.cpp"));
  click(view.get("tab-history"));
  await settle();
  expect(view.find("confirm-dialog")).toBeNull();
});
