// Changed text in the code editor survives whatever would replace the viewed file until the user
// agrees to lose it.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { click, settle, type, type Mounted } from "../test/render";
import { mountMainWindow, type FakeServer } from "../test/main-window";
import type { ShellMock } from "../test/shell-mock";

let view: Mounted;
let shell: ShellMock;
let server: FakeServer;
const A = { depotFile: "//depot/Game/A.cpp", action: "edit", change: "default" };
const B = { depotFile: "//depot/Game/B.cpp", action: "edit", change: "default" };

beforeEach(async () => {
  server = { opened: [A, B], changes: [] };
  ({ view, shell } = await mountMainWindow(server, (shell) => {
    shell.answer("read_depot", () => Promise.resolve(new TextEncoder().encode("int a;\n")));
    shell.answer("p4_diff", () => Promise.resolve(""));
  }));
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

describe("the edited file taken out of view by something other than a click on it", () => {
  const rightClick = (element: Element) =>
    act(() => {
      element.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, clientX: 5 }));
    });
  const ways: [string, () => Promise<void>][] = [
    [
      "a refresh after it was reverted or submitted elsewhere",
      async () => {
        server.opened = [B];
        click(view.get("refresh"));
        await settle();
      },
    ],
    [
      "a working folder that does not hold it",
      async () => {
        shell.answer("p4_opened", ({ scope }) =>
          Promise.resolve(scope === "//depot/Other" ? [B] : server.opened),
        );
        shell.answer("p4_dirs", ({ path }) =>
          Promise.resolve(path === "" ? [{ dir: "//depot/Other" }] : []),
        );
        click(view.get("working-folder"));
        await settle();
        click(view.get("folder-item"));
        await settle();
        click(view.get("folder-choose"));
        await settle();
      },
    ],
    [
      "a right-click on another row",
      async () => {
        rightClick(row("//depot/Game/B.cpp"));
        await settle();
      },
    ],
  ];

  test.each(ways)(
    "%s asks first; keeping the text keeps the file in view",
    async (_name, leave) => {
      await editA();
      await leave();
      await settle();
      expect(view.find("confirm-dialog")).not.toBeNull();
      expect(editor()?.value).toBe("int changed;\n");
      click(view.get("confirm-cancel"));
      await settle();
      expect(view.find("context-menu")).toBeNull();
      // Later refreshes neither ask again nor take the text away.
      click(view.get("refresh"));
      await settle();
      expect(view.find("confirm-dialog")).toBeNull();
      expect(editor()?.value).toBe("int changed;\n");
    },
  );

  test.each(ways)("%s: letting the text go shows the new view", async (_name, leave) => {
    await editA();
    await leave();
    await settle();
    click(view.get("confirm-ok"));
    await settle();
    expect(editor()).toBeNull();
  });

  test("a held file is let go at the next refresh once its text is saved", async () => {
    shell.answer("write_depot", () => Promise.resolve(null));
    await editA();
    server.opened = [B];
    click(view.get("refresh"));
    await settle();
    click(view.get("confirm-cancel"));
    await settle();
    click(view.get("code-save"));
    await settle();
    click(view.get("refresh"));
    await settle();
    expect(view.find("confirm-dialog")).toBeNull();
    expect(view.container.querySelector(".cb-name")?.textContent).toBe("B.cpp");
  });
});
