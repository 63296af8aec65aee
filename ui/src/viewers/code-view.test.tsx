import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { FileRecord } from "../shared/file-record";
import { click, press, render, settle, type, type Mounted } from "../test/render";
import { installShellMock, type ShellMock } from "../test/shell-mock";
import {
  decodeText,
  diffLineKind,
  editableText,
  highlightLanguage,
  isBinary,
  lineCount,
  textToSave,
} from "./code-rules";
import { CodeView } from "./CodeView";
import { FileView, revisionText } from "./FileView";
import { highlightHtml, htmlLines } from "./highlight";
import { confirmDiscardEdits } from "./unsaved-edits";

const utf8 = (text: string) => new TextEncoder().encode(text);

// The worker's answer, when a test gives one; else the page has no worker and the text stays plain.
const worker = vi.hoisted(() => ({
  answer: null as null | ((text: string, language: string) => Promise<string[]>),
}));
vi.mock("./highlighter", () => ({
  highlightInWorker: (text: string, language: string) => worker.answer?.(text, language) ?? null,
}));

describe("code rules", () => {
  test.each([
    ["Makefile", ""],
    ["Hero.CS", "csharp"],
    ["Game.uproject", "json"],
    ["Shader.usf", "glsl"],
    ["a.c++", "cpp"],
    [".editorconfig", "ini"],
    ["notes.md", ""],
  ])("%s is highlighted as %j", (name, language) => {
    expect(highlightLanguage(name)).toBe(language);
  });

  test.each([
    ["", 0],
    ["one", 1],
    ["a\nb\n", 2],
    ["a\nb\n\n", 3],
  ])("%j counts %d lines", (text, count) => {
    expect(lineCount(text)).toBe(count);
  });

  test("a 0 byte among the first 8,000 makes a file binary, later ones do not", () => {
    const bytes = new Uint8Array(9000).fill(65);
    bytes[8000] = 0;
    expect(isBinary(bytes)).toBe(false);
    bytes[7999] = 0;
    expect(isBinary(bytes)).toBe(true);
  });

  test("a BOM and CRLF line ends survive an edit; an unchanged text saves as it was read", () => {
    const bytes = utf8("\ufeffint a;\r\nint b;\r\n");
    const decoded = decodeText(bytes);
    expect(decoded).toMatchObject({
      text: "int a;\r\nint b;\r\n",
      lossless: true,
      bom: true,
      crlf: true,
    });
    expect(editableText(decoded)).toBe("int a;\nint b;\n");
    expect(textToSave("int a;\nint c;\n", decoded)).toBe("\ufeffint a;\r\nint c;\r\n");
    expect(utf8(textToSave(editableText(decoded), decoded))).toEqual(bytes);
    const plain = decodeText(utf8("x\ny\n"));
    expect(textToSave("x\nz\n", plain)).toBe("x\nz\n");
  });

  test("bytes that are not UTF-8 decode with replacement characters and are marked lossy", () => {
    const decoded = decodeText(new Uint8Array([0x63, 0x61, 0x66, 0xe9]));
    expect(decoded).toMatchObject({ text: "caf\ufffd", lossless: false });
  });

  test.each([
    ["@@ -1 +1 @@", "hunk"],
    ["+added", "add"],
    ["+++ b/file", "plain"],
    ["-removed", "del"],
    ["--- a/file", "plain"],
    [" context", "plain"],
  ])("diff line %j is %s", (line, kind) => {
    expect(diffLineKind(line)).toBe(kind);
  });

  test("highlighted HTML cut into lines keeps each line whole", () => {
    const html = highlightHtml("/* one\ntwo */ int a;\nint b;", "cpp");
    const lines = htmlLines(html);
    expect(lines).toHaveLength(3);
    for (const line of lines) {
      const holder = document.createElement("div");
      holder.innerHTML = line;
      expect(holder.innerHTML).toBe(line); // balanced: nothing closed or opened by the parser
    }
    expect(lines[1]).toMatch(/^<span class="hljs-comment">two \*\/<\/span>/);
    expect(lines.map((line) => line.replace(/<[^>]*>/g, ""))).toEqual([
      "/* one",
      "two */ int a;",
      "int b;",
    ]);
  });

  test("text without a language is escaped, never taken as markup", () => {
    expect(highlightHtml("<img src=x onerror=alert(1)>&", "")).toBe(
      "&lt;img src=x onerror=alert(1)&gt;&amp;",
    );
    expect(highlightHtml("int main() {}", "cpp")).toContain('<span class="hljs-');
  });
});

let shell: ShellMock;
let view: Mounted | undefined;
const onFlash = vi.fn();
beforeEach(() => {
  shell = installShellMock();
  onFlash.mockReset();
});
afterEach(() => {
  view?.unmount();
  view = undefined;
});

const working = (depotFile: string, action = "edit"): FileRecord => ({
  depotFile,
  action,
  rev: "3",
  haveRev: "3",
});

async function show(file: FileRecord, bytes: Uint8Array, diff = "") {
  shell.answer("read_depot", () => Promise.resolve(bytes));
  shell.answer("print_depot", () => Promise.resolve(bytes));
  shell.answer("p4_diff", () => Promise.resolve(diff));
  view = render(<CodeView file={file} onFlash={onFlash} />);
  await settle();
  return view;
}

const find = (testId: string) => view!.find(testId);
const text = () => view!.container.textContent ?? "";

describe("CodeView of a long file", () => {
  const LONG = Array.from({ length: 5000 }, (_, i) => `int a${i + 1};`).join("\n");
  const shownLines = () => view!.container.querySelector(".code-body")!.textContent!.split("\n");
  const numbers = () => view!.container.querySelector(".code-gutter")!.textContent!.split("\n");

  test("only the lines in view and a margin are in the document, as the view scrolls", async () => {
    await show(working("//depot/long.cpp"), utf8(LONG));
    expect(shownLines()).toHaveLength(140);
    expect(numbers()[0]).toBe("1");
    const scroller = view!.container.querySelector(".code") as HTMLElement;
    expect(scroller.querySelector("pre")!.style.paddingBottom).toBe(`${10 + 4860 * 19}px`);
    scroller.scrollTop = 1000 * 19;
    act(() => void scroller.dispatchEvent(new Event("scroll")));
    expect(numbers()[0]).toBe("941");
    expect(shownLines()[0]).toBe("int a941;");
    expect(scroller.querySelector("pre")!.style.paddingTop).toBe(`${10 + 940 * 19}px`);
  });

  test("the text shows plain at once and highlighted when the worker answers", async () => {
    let answer = (_: string[]) => {};
    worker.answer = (text, language) => {
      expect(language).toBe("cpp");
      return new Promise(
        (resolve) => (answer = () => resolve(htmlLines(highlightHtml(text, language)))),
      );
    };
    await show(working("//depot/long.cpp"), utf8(LONG));
    const body = () => view!.container.querySelector(".code-body")!;
    expect(body().querySelector(".hljs-type")).toBeNull();
    expect(shownLines()[0]).toBe("int a1;");
    await act(async () => answer([]));
    expect(body().querySelector(".hljs-type")!.textContent).toBe("int");
    expect(shownLines()[0]).toBe("int a1;");
    worker.answer = null;
  });
});

describe("CodeView", () => {
  test.each([
    [800_000, false],
    [800_001, true],
  ])("a file of %d bytes is too large: %s", async (size, tooLarge) => {
    await show(working("//depot/big.txt"), new Uint8Array(size).fill(97));
    expect(text().includes("File is too large to preview.")).toBe(tooLarge);
    expect(find("code-edit") === null).toBe(tooLarge);
  });

  test("a UTF-16 text file is binary", async () => {
    const utf16 = new Uint8Array([0xff, 0xfe, 0x68, 0x00, 0x69, 0x00]);
    await show(working("//depot/notes.txt"), utf16);
    expect(text()).toContain("Binary file — no code preview.");
  });

  test("the native read error shows in place of the viewer", async () => {
    shell.answer("read_depot", () =>
      Promise.reject("File is too large to preview (64 MB, limit 64 MB)"),
    );
    view = render(<CodeView file={working("//depot/huge.bin")} onFlash={onFlash} />);
    await settle();
    expect(view.container.querySelector(".err")!.textContent).toBe(
      "File is too large to preview (64 MB, limit 64 MB)",
    );
  });

  const HUNK = "--- a\n+++ b\n@@ -1 +1 @@\n-x\n+y";
  const UNCHANGED = "==== //depot/a.cpp#3 - /ws/a.cpp ====\n";
  test.each([
    ["edit", HUNK, true],
    ["integrate", HUNK, false],
    ["edit", UNCHANGED, false],
  ])(
    "a file opened for %s with the diff %j shows the diff view: %s",
    async (action, diff, diffView) => {
      await show(working("//depot/a.cpp", action), utf8("int a;\n"), diff);
      expect(view!.container.querySelector(".diff") !== null).toBe(diffView);
      // Without the diff the file's own text shows.
      if (!diffView)
        expect(view!.container.querySelector(".code-body")!.textContent).toBe("int a;");
      if (diffView) {
        const kinds = [...view!.container.querySelectorAll(".dl")].map((row) => row.className);
        expect(kinds).toEqual(["dl", "dl", "dl hunk", "dl del", "dl add"]);
      }
    },
  );

  test("a stored revision is printed, never diffed, and offers no Edit", async () => {
    await show({ ...working("//depot/a.cpp"), _spec: "//depot/a.cpp#2" }, utf8("int a;\n"));
    expect(shell.calls.map((call) => call.command)).toEqual(["print_depot"]);
    expect(shell.calls[0].args).toEqual({ spec: "//depot/a.cpp#2" });
    expect(find("code-edit")).toBeNull();
    expect(text()).toContain("C++");
  });

  test("a file opened for add shows the badge New file and the added tint", async () => {
    await show(working("//depot/new.py", "add"), utf8("print(1)\n"));
    expect(view!.container.querySelector(".cb-badge")!.textContent).toBe("New file");
    expect(view!.container.querySelector(".code.added")).not.toBeNull();
    expect(text()).toContain("1 lines");
  });

  test("an empty working file counts 0 lines and is editable", async () => {
    await show(working("//depot/Makefile"), new Uint8Array(0));
    expect(text()).toContain("Text");
    expect(text()).toContain("0 lines");
    expect(find("code-edit")).not.toBeNull();
  });

  test("a file that is not UTF-8 is shown but cannot be edited", async () => {
    await show(working("//depot/legacy.ini"), new Uint8Array([0x61, 0x3d, 0xe9, 0x0a]));
    expect(text()).toContain("a=\ufffd");
    expect(find("code-edit")).toBeNull();
  });

  test("editing keeps the BOM and CRLF ends, saves, and reads the file again", async () => {
    await show(working("//depot/a.cpp"), utf8("\ufeffint a;\r\nint b;\r\n"));
    click(find("code-edit")!);
    const area = find("code-editor") as HTMLTextAreaElement;
    expect(area.value).toBe("int a;\nint b;\n");
    expect((find("code-save") as HTMLButtonElement).disabled).toBe(true);
    press(area, { key: "s", ctrlKey: true });
    expect(shell.calls.some((call) => call.command === "write_depot")).toBe(false);
    type(area, "int a;\nint c;\n");
    expect((find("code-save") as HTMLButtonElement).disabled).toBe(false);
    const before = shell.calls.length;
    press(area, { key: "s", ctrlKey: true });
    await settle();
    expect(shell.calls.find((call) => call.command === "write_depot")!.args).toEqual({
      depot: "//depot/a.cpp",
      content: "\ufeffint a;\r\nint c;\r\n",
      restore: false,
    });
    expect(onFlash).toHaveBeenCalledWith("Saved a.cpp");
    expect(find("code-editor")).toBeNull();
    expect(
      shell.calls
        .slice(before)
        .map((call) => call.command)
        .sort(),
    ).toEqual(["p4_diff", "read_depot", "write_depot"]);
  });

  test("a failed save keeps the editor and its text", async () => {
    await show(working("//depot/a.cpp"), utf8("x\n"));
    shell.answer("write_depot", () => Promise.reject("Path is outside the workspace"));
    click(find("code-edit")!);
    type(find("code-editor") as HTMLTextAreaElement, "y\n");
    click(find("code-save")!);
    await settle();
    expect(onFlash).toHaveBeenCalledWith("Path is outside the workspace", true);
    expect((find("code-editor") as HTMLTextAreaElement).value).toBe("y\n");
  });

  test("a save whose file was deleted on disk says so, keeps the text and writes it back when asked", async () => {
    await show(working("//depot/a.cpp"), utf8("x\n"));
    shell.answer("write_depot", (args) =>
      args.restore
        ? Promise.resolve(null)
        : Promise.reject("File not found: No such file or directory (os error 2)"),
    );
    click(find("code-edit")!);
    type(find("code-editor") as HTMLTextAreaElement, "y\n");
    click(find("code-save")!);
    await settle();
    expect(find("save-missing")!.textContent).toContain(
      "a.cpp is no longer in the workspace: it was deleted on disk.",
    );
    expect((find("code-editor") as HTMLTextAreaElement).value).toBe("y\n");
    expect(shell.calls.filter((call) => call.command === "write_depot")).toHaveLength(1);

    click(find("write-back")!);
    await settle();
    expect(shell.calls.filter((call) => call.command === "write_depot").at(-1)!.args).toEqual({
      depot: "//depot/a.cpp",
      content: "y\n",
      restore: true,
    });
    expect(onFlash).toHaveBeenCalledWith("Saved a.cpp");
    expect(find("code-editor")).toBeNull();
  });

  test("Tab replaces the selection by a tab character", async () => {
    await show(working("//depot/a.cpp"), utf8("abcdef"));
    click(find("code-edit")!);
    const area = find("code-editor") as HTMLTextAreaElement;
    area.setSelectionRange(2, 4);
    press(area, { key: "Tab" });
    expect(area.value).toBe("ab\tef");
  });

  test("changed text is never dropped without asking: Escape asks, and the page asks before leaving", async () => {
    await show(working("//depot/a.cpp"), utf8("x\n"));
    click(find("code-edit")!);
    const area = find("code-editor") as HTMLTextAreaElement;
    press(area, { key: "Escape" });
    await settle();
    expect(find("code-editor")).toBeNull(); // unchanged: leaves without asking
    click(find("code-edit")!);
    type(find("code-editor") as HTMLTextAreaElement, "changed\n");
    const ask = vi.fn(() => Promise.resolve(false));
    expect(await confirmDiscardEdits(ask)).toBe(false);
    expect(ask).toHaveBeenCalledWith(expect.objectContaining({ title: "Discard changes?" }));
    press(find("code-editor")!, { key: "Escape" });
    await settle();
    expect(find("confirm-dialog")).not.toBeNull();
    click(find("confirm-cancel")!);
    await settle();
    expect((find("code-editor") as HTMLTextAreaElement).value).toBe("changed\n");
    click(view!.container.querySelector(".ce-btn")!); // Cancel
    await settle();
    click(find("confirm-ok")!);
    await settle();
    expect(find("code-editor")).toBeNull();
    expect(await confirmDiscardEdits(ask)).toBe(true);
  });
});

describe("FileView", () => {
  test.each([
    [{ _spec: "//d/a#2", rev: "2" }, "#2"],
    [{ _spec: "//d/a#", rev: "" }, "#?"],
    [{ rev: "4", haveRev: "3" }, "#3 → #4"],
    [{ rev: "4" }, "#? → #4"],
    [{}, "#?"],
  ])("revision text of %j is %s", (file, expected) => {
    expect(revisionText(file)).toBe(expected);
  });

  const actions = {
    onFlash,
    editorId: "code",
    editorName: "VS Code",
    uproject: "",
    onRevert: vi.fn(),
    onBlame: vi.fn(),
    onDiffPrev: vi.fn(),
  };

  test("a stored revision offers blame and diff, no revert; a working file the reverse", async () => {
    const stored = {
      depotFile: "//depot/Game/a.cpp",
      action: "edit",
      rev: "2",
      type: "text",
      change: "12",
      _spec: "//depot/Game/a.cpp#2",
    };
    view = render(<FileView {...actions} file={stored} />);
    await settle();
    expect(view.container.querySelector(".ttl .m")!.textContent).toBe("edit · #2 · text · in #12");
    expect(find("file-revert")).toBeNull();
    click(find("blame")!);
    expect(actions.onBlame).toHaveBeenCalledWith("//depot/Game/a.cpp#2", "a.cpp");
    click(find("diff-previous")!);
    expect(actions.onDiffPrev).toHaveBeenCalledWith(stored);
    act(() => view!.root.render(<FileView {...actions} file={working("//depot/Game/a.cpp")} />));
    await settle();
    expect(find("diff-previous")).toBeNull();
    click(find("blame")!);
    expect(actions.onBlame).toHaveBeenLastCalledWith("//depot/Game/a.cpp", "a.cpp");
    click(find("file-revert")!);
    expect(actions.onRevert).toHaveBeenCalled();
  });

  test("open in editor reports success and the native failure", async () => {
    view = render(<FileView {...actions} file={working("//depot/a.cpp")} />);
    await settle();
    click(find("open-in-editor")!);
    await settle();
    expect(shell.calls.at(-1)).toEqual({
      command: "open_in_editor",
      args: { depot: "//depot/a.cpp", editor: "code" },
    });
    expect(onFlash).toHaveBeenLastCalledWith("Opening in VS Code…");
    shell.answer("open_in_editor", () => Promise.reject("Editor not found"));
    click(find("open-in-editor")!);
    await settle();
    expect(onFlash).toHaveBeenLastCalledWith("Editor not found", true);
  });

  test("binary files get neither editor nor blame; no file shows the placeholder", async () => {
    view = render(<FileView {...actions} file={working("//depot/Hero.uasset")} />);
    await settle();
    expect(find("open-in-editor")).toBeNull();
    expect(find("blame")).toBeNull();
    expect(find("asset-view")).not.toBeNull();
    act(() => view!.root.render(<FileView {...actions} file={null} />));
    expect(text()).toContain("Select a file on the left");
  });
});
