import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { click, press, render, settle, type, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { blameLines } from "./blame-lines";
import { BlameDialog } from "./BlameDialog";
import { diffWithPrevious } from "./diff-with-previous";
import { DiffDialog } from "./DiffDialog";
import { ResolveDialog } from "./ResolveDialog";
import { SearchDialog } from "./SearchDialog";

let shell: ShellMock;
let view: Mounted | undefined;
beforeEach(() => {
  shell = installShellMock();
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

const rows = (selector: string) => [...view!.container.querySelectorAll(selector)];

describe("blame", () => {
  test.each([
    ["12: alice 2026/12/18 #include <a>", "12", "alice", "2026/12/18", "#include <a>"],
    ["12: alice 2026/12/18   indented", "12", "alice", "2026/12/18", "  indented"],
    ["12: alice 2026/12/18", "12", "alice", "2026/12/18", ""],
    ["12: alice 2026/12/18x", "12", "alice", "", "2026/12/18x"],
    ["12: alice int a;", "12", "alice", "", "int a;"],
    ["12:alice   spaced", "12", "alice", "", "  spaced"],
    ["7: bob", "7", "bob", "", ""],
    ["no change here", "", "", "", "no change here"],
    ["12: alice text\r", "", "", "", "12: alice text\r"],
    ["… (truncated)", "", "", "", "… (truncated)"],
    ["", "", "", "", ""],
  ])("%j gives #%s, %j, %j, %j", (line, cl, user, date, code) => {
    expect(blameLines(line)[0]).toEqual({ n: 1, cl, user, date, code });
  });

  test("rows show the columns; a failure toasts and leaves one empty row", async () => {
    shell.answer("p4_annotate", () =>
      Promise.resolve("3: alice 2026/12/18 int a;\n\n4: bob 2026/11/02 b"),
    );
    const onFlash = vi.fn();
    view = render(
      <BlameDialog spec="//d/a.cpp#2" name="a.cpp" onClose={vi.fn()} onFlash={onFlash} />,
    );
    expect(view.container.textContent).toContain("Loading…");
    await settle();
    expect(
      rows(".blame-row").map((row) => [...row.children].map((cell) => cell.textContent)),
    ).toEqual([
      ["#3", "alice", "2026/12/18", "int a;"],
      ["", "", "", " "],
      ["#4", "bob", "2026/11/02", "b"],
    ]);
    shell.answer("p4_annotate", () => Promise.reject("no such file"));
    act(() =>
      view!.root.render(
        <BlameDialog spec="//d/b.cpp" name="b.cpp" onClose={vi.fn()} onFlash={onFlash} />,
      ),
    );
    await settle();
    expect(onFlash).toHaveBeenCalledWith("no such file", true);
    expect(rows(".blame-row").length).toBe(1);
  });

  test("an answer for an earlier spec is dropped", async () => {
    const first = deferred<string>();
    shell.answer("p4_annotate", (args) =>
      args.spec === "//d/a" ? first.promise : Promise.resolve("9: new b"),
    );
    const props = { name: "a", onClose: vi.fn(), onFlash: vi.fn() };
    view = render(<BlameDialog spec="//d/a" {...props} />);
    act(() => view!.root.render(<BlameDialog spec="//d/b" {...props} />));
    await settle();
    await act(async () => first.resolve("1: old a"));
    expect(view.container.querySelector(".bl-code")!.textContent).toBe("b");
  });
});

describe("diff with the previous revision", () => {
  test.each([
    [{ depotFile: "//d/a.cpp", rev: "1" }],
    [{ depotFile: "//d/a.cpp", rev: "" }],
    [{ depotFile: "", rev: "4" }],
  ])("%j has no earlier revision", async (file) => {
    expect(await diffWithPrevious(file)).toEqual({ error: "No earlier revision to compare." });
    expect(shell.calls).toEqual([]);
  });

  test("revision 2 is compared with revision 1; an empty answer reads as identical files", async () => {
    shell.answer("p4_diff2", () => Promise.resolve(""));
    expect(await diffWithPrevious({ depotFile: "//d/Game/a.cpp", rev: "2" })).toEqual({
      kind: "diff",
      title: "a.cpp  #1 ↔ #2",
      text: "(files are identical)",
    });
    expect(shell.calls[0].args).toEqual({ spec1: "//d/Game/a.cpp#1", spec2: "//d/Game/a.cpp#2" });
    shell.answer("p4_diff2", () => Promise.reject("protected"));
    expect(await diffWithPrevious({ depotFile: "//d/Game/a.cpp", rev: "2" })).toEqual({
      error: "protected",
    });
  });

  test("the dialog marks added, removed and hunk lines; file headers are plain", () => {
    view = render(
      <DiffDialog
        title="a.cpp  #1 ↔ #2"
        text={"--- a\n+++ b\n@@ -1 +1 @@\n-x\n+y\n"}
        onClose={vi.fn()}
      />,
    );
    expect(rows(".diff-line").map((row) => row.className)).toEqual([
      "diff-line",
      "diff-line",
      "diff-line hunk",
      "diff-line del",
      "diff-line add",
      "diff-line",
    ]);
  });
});

describe("ResolveDialog", () => {
  test("conflicts are named by depot path, else by local path, and never resolved by empty text", () => {
    const onResolve = vi.fn();
    view = render(
      <ResolveDialog
        files={[{ depotFile: "//d/a.cpp" }, { clientFile: "/ws/b.cpp" }, {}]}
        onResolve={onResolve}
        onClose={vi.fn()}
      />,
    );
    expect(view.container.querySelector(".ph-sub")!.textContent).toBe("2 file(s)");
    const found = rows('[data-testid="resolve-row"]') as HTMLElement[];
    expect(found.map((row) => row.dataset.depot)).toEqual(["//d/a.cpp", "/ws/b.cpp"]);
    click(found[1].querySelector('[data-testid="resolve-at"]')!);
    click(found[0].querySelector('[data-testid="resolve-ay"]')!);
    click(view.get("resolve-all-am"));
    expect(onResolve.mock.calls).toEqual([
      ["at", "/ws/b.cpp"],
      ["ay", "//d/a.cpp"],
      ["am", ""],
    ]);
  });

  test("with no conflicts it says so; Escape and the backdrop close it, a click inside does not", () => {
    const onClose = vi.fn();
    view = render(<ResolveDialog files={[]} onResolve={vi.fn()} onClose={onClose} />);
    expect(view.container.textContent).toContain("Nothing to resolve.");
    click(view.container.querySelector(".picker-list")!);
    expect(onClose).not.toHaveBeenCalled();
    press(document, { key: "Escape" });
    click(view.get("resolve-dialog"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe("SearchDialog", () => {
  function search(scope = "//depot/Game") {
    const actions = { onClose: vi.fn(), onOpenEditor: vi.fn(), onReveal: vi.fn(), onCopy: vi.fn() };
    view = render(<SearchDialog scope={scope} {...actions} />);
    const input = view.get("search-input") as HTMLInputElement;
    return { actions, input };
  }
  const searches = () => shell.calls.filter((call) => call.command === "p4_search_files");

  test("fewer than two characters send nothing and show nothing", () => {
    vi.useFakeTimers();
    const { input } = search();
    expect(document.activeElement).toBe(input);
    for (const value of ["a", "  ", " b "]) {
      type(input, value);
      act(() => vi.advanceTimersByTime(1000));
    }
    expect(searches()).toEqual([]);
    expect(view!.container.querySelector(".srch-list")!.textContent).toBe("");
  });

  test("typing quickly sends one trimmed search 250 ms after the last key; a trailing blank searches again", async () => {
    vi.useFakeTimers();
    shell.answer("p4_search_files", () =>
      Promise.resolve([{ depotFile: "//depot/Game/Hero.cpp" }]),
    );
    const { input } = search();
    type(input, " he");
    act(() => vi.advanceTimersByTime(100));
    type(input, " her");
    expect(view!.container.textContent).toContain("Searching…");
    act(() => vi.advanceTimersByTime(249));
    expect(searches()).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(searches()).toEqual([
      { command: "p4_search_files", args: { query: "her", scope: "//depot/Game" } },
    ]);
    await settle();
    expect(
      (rows('[data-testid="search-result"]') as HTMLElement[]).map((row) => row.dataset.depot),
    ).toEqual(["//depot/Game/Hero.cpp"]);
    type(input, " her ");
    act(() => vi.advanceTimersByTime(250));
    expect(searches().length).toBe(2);
    expect(searches()[1].args.query).toBe("her");
    await settle();
  });

  test("an answer for an older query that arrives last is ignored; a failure reads as no matches", async () => {
    vi.useFakeTimers();
    const older = deferred<unknown[]>();
    shell.answer("p4_search_files", (args) =>
      args.query === "ab" ? older.promise : Promise.reject("p4 failed"),
    );
    const { input } = search("");
    expect(view!.container.querySelector(".ph-sub")!.textContent).toBe("//…");
    type(input, "ab");
    act(() => vi.advanceTimersByTime(250));
    type(input, "abc");
    act(() => vi.advanceTimersByTime(250));
    await settle();
    await act(async () => older.resolve([{ depotFile: "//depot/ab.txt" }]));
    expect(rows('[data-testid="search-result"]')).toEqual([]);
    expect(view!.container.textContent).toContain("No matches.");
  });

  test("of 200 hits only the rows in sight are drawn, each at its place; scrolling draws the last", async () => {
    shell.answer("p4_search_files", () =>
      Promise.resolve(Array.from({ length: 200 }, (_, n) => ({ depotFile: `//depot/f${n}.txt` }))),
    );
    vi.useFakeTimers();
    const { input } = search();
    type(input, "f1");
    act(() => vi.advanceTimersByTime(250));
    await settle();
    const drawn = () => rows('[data-testid="search-result"]') as HTMLElement[];
    expect(drawn().length).toBeLessThan(30);
    expect(drawn()[0].dataset.depot).toBe("//depot/f0.txt");
    const list = view!.container.querySelector<HTMLElement>(".srch-list")!;
    act(() => {
      list.scrollTop = 200 * 47;
      list.dispatchEvent(new Event("scroll"));
    });
    const last = drawn().at(-1)!;
    expect(last.dataset.depot).toBe("//depot/f199.txt");
    expect(last.style.top).toBe(`${199 * 47}px`);
  });

  test("a binary hit cannot open in the editor; a .cpp hit has all three actions", async () => {
    shell.answer("p4_search_files", () =>
      Promise.resolve([
        { depotFile: "//depot/Game/Hero.uasset" },
        { depotFile: "//depot/Game/Hero.cpp" },
      ]),
    );
    vi.useFakeTimers();
    const { input, actions } = search();
    type(input, "Hero");
    act(() => vi.advanceTimersByTime(250));
    await settle();
    const [asset, code] = rows('[data-testid="search-result"]');
    expect(asset.querySelector('[data-testid="search-open-editor"]')).toBeNull();
    click(code.querySelector('[data-testid="search-open-editor"]')!);
    click(code.querySelector('[data-testid="search-reveal"]')!);
    click(code.querySelector('[data-testid="search-copy"]')!);
    expect(actions.onOpenEditor).toHaveBeenCalledWith("//depot/Game/Hero.cpp");
    expect(actions.onReveal).toHaveBeenCalledWith("//depot/Game/Hero.cpp");
    expect(actions.onCopy).toHaveBeenCalledWith("//depot/Game/Hero.cpp");
    expect(actions.onClose).not.toHaveBeenCalled();
  });
});
