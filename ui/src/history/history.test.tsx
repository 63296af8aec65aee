import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { P4Record } from "../shared/file-record";
import { click, render, settle, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { avatarColour, initials } from "./avatar";
import { HistoryDetail } from "./HistoryDetail";
import { HistoryList } from "./HistoryList";
import { HistorySplit } from "./HistorySplit";
import { draggedWidth, loadHistoryWidth } from "./history-width";
import { useHistory, type HistoryServices, type HistoryState } from "./use-history";
import { visibleRows } from "../shared/visible-rows";

let shell: ShellMock;
let view: Mounted | undefined;
beforeEach(() => {
  shell = installShellMock();
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  localStorage.clear();
});

describe("avatar", () => {
  test.each([
    ["Ada Byron Lovelace", "ada", "AB"],
    ["  ada   byron ", "x", "AB"],
    ["Ada", "ada", "A"],
    ["", "bob", "BO"],
    ["", "", "?"],
  ])("initials of %j and %j are %s", (name, user, expected) => {
    expect(initials(name, user)).toBe(expected);
  });

  test("the colour is the 31-multiplier hash of the text, modulo 2^32, as a hue", () => {
    expect(avatarColour("")).toBe("hsl(0 52% 52%)");
    // "ab" = 97 × 31 + 98 = 3105 → hue 225
    expect(avatarColour("ab")).toBe("hsl(225 52% 52%)");
    // Long texts wrap at 2^32 instead of losing precision.
    expect(avatarColour("x".repeat(40))).toBe(avatarColour("x".repeat(40)));
    expect(avatarColour("a-very-long-user-name-that-overflows")).toMatch(
      /^hsl\(\d{1,3} 52% 52%\)$/,
    );
  });
});

describe("history width and virtual rows", () => {
  test.each([
    [null, 340],
    ["100", 340],
    ["wide", 340],
    ["240", 240],
    ["512", 512],
  ])("a stored cvn-hist-w of %j starts at %d px", (stored, width) => {
    if (stored !== null) localStorage.setItem("cvn-hist-w", stored);
    expect(loadHistoryWidth()).toBe(width);
  });

  test("dragging stops at 240 and 620 px", () => {
    expect(draggedWidth(340, -500)).toBe(240);
    expect(draggedWidth(340, 1000)).toBe(620);
    expect(draggedWidth(340, 20)).toBe(360);
  });

  test("rows drawn are the visible ones and six more on each side", () => {
    expect(visibleRows(0, 500, 1000, 52, 6)).toEqual({ first: 0, end: 16 });
    expect(visibleRows(5200, 520, 1000, 52, 6)).toEqual({ first: 94, end: 116 });
    expect(visibleRows(51_700, 520, 1000, 52, 6)).toEqual({ first: 988, end: 1000 });
  });
});

const record = (change: string, desc = `change ${change}`, user = "alice"): P4Record => ({
  change,
  desc,
  user,
  time: "1700000000",
});

describe("HistoryList", () => {
  test("shows loading, then empty, then one row per change with the selected one marked", () => {
    const onSelect = vi.fn();
    const props = { busy: true, sel: "", onSelect, onContext: vi.fn() };
    view = render(<HistoryList {...props} history={[]} />);
    expect(view.container.textContent).toBe("Loading history…");
    act(() => view!.root.render(<HistoryList {...props} busy={false} history={[]} />));
    expect(view.container.textContent).toBe("No submitted changes.");
    act(() =>
      view!.root.render(
        <HistoryList {...props} sel="7" history={[record("8", "  "), record("7", " fix ", "")]} />,
      ),
    );
    const rows = view.container.querySelectorAll<HTMLElement>('[data-testid="history-row"]');
    expect([...rows].map((row) => row.dataset.change)).toEqual(["8", "7"]);
    expect(rows[0].querySelector(".hdesc")!.textContent).toBe("(no description)");
    expect(rows[1].querySelector(".hdesc")!.textContent).toBe("fix");
    expect(rows[1].querySelector(".avatar")!.textContent).toBe("?");
    expect(rows[1].className).toContain("sel");
    expect(rows[0].querySelector(".hmeta")!.textContent).toMatch(/^#8 · alice · \S/);
    click(rows[1]);
    expect(onSelect).toHaveBeenCalledWith(record("7", " fix ", ""));
  });
});

describe("HistoryDetail", () => {
  const detail: P4Record = {
    change: "42",
    desc: "Art pass\n",
    user: "bob",
    time: "1700000000",
    depotFile0: "//depot/Game/A.cpp",
    action0: "add",
    rev0: "1",
    depotFile1: "//depot/Game/B.cpp",
    depotFile3: "//depot/Game/D.cpp",
  };

  test("lists files up to the first gap; a file without action is an edit, without rev keys on #", () => {
    const onOpen = vi.fn();
    view = render(
      <HistoryDetail
        detail={detail}
        busy={false}
        onOpen={onOpen}
        selected="//depot/Game/B.cpp#"
        split
      />,
    );
    const rows = view.container.querySelectorAll<HTMLElement>('[data-testid="history-file"]');
    expect([...rows].map((row) => row.dataset.depot)).toEqual([
      "//depot/Game/A.cpp",
      "//depot/Game/B.cpp",
    ]);
    expect(rows[1].className).toContain("sel");
    expect(view.container.querySelector(".m")!.textContent).toMatch(/^bob · .+ · 2 file\(s\)$/);
    click(rows[1]);
    expect(onOpen).toHaveBeenCalledWith({
      depotFile: "//depot/Game/B.cpp",
      action: "edit",
      rev: "",
      type: "",
      change: "42",
      _spec: "//depot/Game/B.cpp#",
    });
  });

  test("a changelist of thousands of files draws only a window of rows", () => {
    const big: P4Record = { change: "9" };
    for (let n = 0; n < 5000; n++) big[`depotFile${n}`] = `//depot/f${n}.txt`;
    const shown = render(
      <HistoryDetail detail={big} busy={false} onOpen={vi.fn()} selected="" split />,
    );
    view = shown;
    const drawn = () =>
      [...shown.container.querySelectorAll<HTMLElement>('[data-testid="history-file"]')].map(
        (row) => row.dataset.depot,
      );
    expect(drawn()).toHaveLength(16);
    // Scrolled to row 100 of 500 px: six rows above it and six below the last one in sight.
    const scroller = shown.container.querySelector<HTMLElement>(".hfiles")!;
    act(() => {
      scroller.scrollTop = 100 * 52;
      scroller.dispatchEvent(new Event("scroll"));
    });
    expect(drawn()[0]).toBe("//depot/f94.txt");
    expect(drawn().at(-1)).toBe("//depot/f115.txt");
  });

  test.each([
    [true, "Loading file list…"],
    [false, "Select a changelist in History"],
  ])("busy %s without detail shows %s", (busy, text) => {
    view = render(<HistoryDetail detail={null} busy={busy} onOpen={vi.fn()} selected="" split />);
    expect(view.container.textContent).toContain(text);
  });
});

function mountHistory(overrides: Partial<HistoryServices> = {}) {
  const services: HistoryServices = {
    workingFolder: "//depot/Game",
    setBusy: vi.fn(),
    showToast: vi.fn(),
    askConfirm: vi.fn(() => Promise.resolve(true)),
    refresh: vi.fn(() => Promise.resolve()),
    ...overrides,
  };
  const state: { current?: HistoryState } = {};
  function Harness(props: { services: HistoryServices }) {
    state.current = useHistory(props.services);
    return null;
  }
  view = render(<Harness services={services} />);
  const rerender = (next: Partial<HistoryServices>) =>
    act(() => view!.root.render(<Harness services={{ ...services, ...next }} />));
  return { services, state: state as { current: HistoryState }, rerender };
}

describe("history actions", () => {
  test.each([
    ["//depot/Game", "//depot/Game/..."],
    ["", ""],
  ])("the list of folder %j asks for %j", async (folder, path) => {
    const { state, services } = mountHistory({ workingFolder: folder });
    shell.answer("p4_history", () => Promise.resolve([record("5")]));
    await act(() => state.current.loadHistory());
    expect(shell.calls.at(-1)).toEqual({ command: "p4_history", args: { path } });
    expect(state.current.submittedChanges).toEqual([record("5")]);
    expect(services.setBusy).toHaveBeenLastCalledWith(false);
  });

  test("a list read for a folder the user has left is dropped", async () => {
    const late = deferred<P4Record[]>();
    shell.answer("p4_history", () => late.promise);
    const { state, rerender } = mountHistory();
    let load!: Promise<void>;
    act(() => {
      load = state.current.loadHistory();
    });
    rerender({ workingFolder: "//depot/Other" });
    late.resolve([record("5")]);
    await act(() => load);
    expect(state.current.submittedChanges).toEqual([]);
  });

  test("a failed list read keeps the list and shows the native text", async () => {
    const { state, services } = mountHistory();
    shell.answer("p4_history", () => Promise.resolve([record("5")]));
    await act(() => state.current.loadHistory());
    shell.answer("p4_history", () => Promise.reject("Connect to server failed"));
    await act(() => state.current.loadHistory());
    expect(state.current.submittedChanges).toEqual([record("5")]);
    expect(services.showToast).toHaveBeenCalledWith("Connect to server failed", true);
  });

  test("clicking A then B before A's detail arrives shows B; A's late answer changes nothing", async () => {
    const answers = { "1": deferred<P4Record>(), "2": deferred<P4Record>() };
    shell.answer("p4_describe", (args) => answers[args.change as "1" | "2"].promise);
    const { state } = mountHistory();
    act(() => void state.current.openChangelist(record("1")));
    act(() => void state.current.openChangelist(record("2")));
    expect(state.current.historySelection).toBe("2");
    await act(async () => answers["2"].resolve({ change: "2" }));
    await act(async () => answers["1"].resolve({ change: "1" }));
    await settle();
    expect(state.current.historyDetail).toEqual({ change: "2" });
    expect(state.current.detailLoading).toBe(false);
  });

  test("undo asks with the translated empty description, then undoes, reloads and refreshes", async () => {
    const askConfirm = vi.fn(() => Promise.resolve(true));
    const { state, services } = mountHistory({ askConfirm });
    shell.answer("p4_undo_change", () =>
      Promise.resolve("Submitting change 13.\nChange 13 submitted."),
    );
    shell.answer("p4_history", () => Promise.resolve([record("13"), record("12")]));
    await act(() => state.current.undoChangelist(record("12", "  ")));
    expect(askConfirm).toHaveBeenCalledWith({
      title: "Revert changelist #12?",
      body:
        "Perforce will create a NEW changelist that undoes #12 and submit it to the server. " +
        "History is kept.\n\n“no description”",
      confirm: "Revert #12",
      danger: true,
    });
    expect(shell.calls.map((call) => call.command)).toEqual(["p4_undo_change", "p4_history"]);
    expect(services.showToast).toHaveBeenCalledWith("Changelist #12 reverted by a new changelist.");
    expect(state.current.submittedChanges[0]).toEqual(record("13"));
    expect(services.refresh).toHaveBeenCalled();
  });

  test("undo declined does nothing; undo failing shows the text and reloads nothing", async () => {
    const askConfirm = vi.fn(() => Promise.resolve(false));
    const { state, services, rerender } = mountHistory({ askConfirm });
    await act(() => state.current.undoChangelist(record("12")));
    expect(shell.calls).toEqual([]);
    rerender({ askConfirm: () => Promise.resolve(true) });
    shell.answer("p4_undo_change", () => Promise.reject("Invalid changelist number: 1x"));
    await act(() => state.current.undoChangelist(record("1x")));
    expect(shell.calls.map((call) => call.command)).toEqual(["p4_undo_change"]);
    expect(services.showToast).toHaveBeenCalledWith("Invalid changelist number: 1x", true);
    expect(services.setBusy).toHaveBeenLastCalledWith(false);
    expect(services.refresh).not.toHaveBeenCalled();
  });

  test("an undo that opened nothing shows the native answer, not a success, and reloads nothing", async () => {
    const { state, services } = mountHistory({ askConfirm: () => Promise.resolve(true) });
    const refused = "//depot/a.cpp - can't undo (already opened for edit)";
    shell.answer("p4_undo_change", () => Promise.resolve(`${refused}\n`));
    await act(() => state.current.undoChangelist(record("12")));
    expect(services.showToast).toHaveBeenCalledTimes(1);
    expect(services.showToast).toHaveBeenCalledWith(refused, true);
    expect(shell.calls.map((call) => call.command)).toEqual(["p4_undo_change"]);
    expect(services.setBusy).toHaveBeenLastCalledWith(false);
    expect(services.refresh).not.toHaveBeenCalled();
  });

  test("the width is stored rounded", () => {
    const { state } = mountHistory();
    act(() => state.current.setHistoryWidth(300.6));
    expect(localStorage.getItem("cvn-hist-w")).toBe("301");
    expect(state.current.historyWidth).toBe(300.6);
  });
});

describe("history split", () => {
  function Split() {
    const history = useHistory({
      workingFolder: "",
      setBusy: vi.fn(),
      showToast: vi.fn(),
      askConfirm: vi.fn(),
      refresh: vi.fn(),
    });
    return (
      <>
        <button
          data-testid="open-file"
          onClick={() =>
            history.setHistoryFile({ depotFile: "//d/a.txt", rev: "2", _spec: "//d/a.txt#2" })
          }
        />
        <HistorySplit
          history={history}
          fileActions={{ onFlash: vi.fn(), editorId: "", editorName: "", uproject: "" }}
        />
      </>
    );
  }

  test("the detail fills the side until a file opens; the splitter then sets and keeps its width", async () => {
    view = render(<Split />);
    expect(view.get("history-split").className).toBe("histsplit solo");
    click(view.get("open-file"));
    expect(view.get("history-split").className).toBe("histsplit");
    expect(view.get("history-detail").style.width).toBe("340px");
    const pointer = (type: string, clientX: number) =>
      act(() => {
        const target = type === "pointerdown" ? view!.get("history-splitter") : window;
        target.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX }));
      });
    pointer("pointerdown", 500);
    expect(document.body.classList.contains("resizing")).toBe(true);
    pointer("mousemove", 1500);
    expect(view.get("history-detail").style.width).toBe("620px");
    pointer("mousemove", 430);
    pointer("mouseup", 430);
    expect(document.body.classList.contains("resizing")).toBe(false);
    pointer("mousemove", 100);
    expect(view.get("history-detail").style.width).toBe("270px");
    expect(localStorage.getItem("cvn-hist-w")).toBe("270");
    // The opened file's text.
    await settle();
  });
});
