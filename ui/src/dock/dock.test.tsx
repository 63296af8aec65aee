import { act, useState } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { LogEntry } from "../shared/event-lists";
import { click, press, render, settle, type, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { DockPlace } from "../frame/dock-places";
import type { DockTab, FrameServices } from "../frame/frame-services";
import { useLogList } from "../frame/use-log-list";
import { storedDockHeight } from "./dock-height";

let shell: ShellMock;
let view: Mounted;
let show: (tab: DockTab | null) => void;
let logsSeen: LogEntry[];

// The dock as the main window wires it; show(null) closes it.
function Harness({ uproject = "" }: { uproject?: string }) {
  const [shown, setShown] = useState<DockTab | null>(null);
  const [tab, setTab] = useState<DockTab>("log");
  const [log, clearLog] = useLogList();
  show = (next) => {
    setShown(next);
    if (next) setTab(next);
  };
  logsSeen = log;
  return (
    <DockPlace
      frame={{ projectFile: uproject } as FrameServices}
      open={shown !== null}
      tab={tab}
      setTab={setTab}
      onClose={() => setShown(null)}
      log={log}
      clearLog={clearLog}
    />
  );
}

function open(tab: DockTab, uproject = "") {
  view = render(<Harness uproject={uproject} />);
  act(() => show(tab));
}

const logEvent = (cmd: string, ok = true, err: string | null = null, count = 3) =>
  act(() => shell.emit("p4-log", { cmd, count, ok, err }));
const texts = (selector: string) =>
  [...view.container.querySelectorAll(selector)].map((element) => element.textContent);

beforeEach(() => {
  shell = installShellMock();
  localStorage.clear();
});
afterEach(() => view?.unmount());

describe("dock", () => {
  test("the tab buttons select; the close button closes", () => {
    open("terminal");
    expect(view.get("dock-tab-terminal").className).toBe("docktab on");
    click(view.get("dock-tab-log"));
    expect(view.get("dock-tab-log").className).toBe("docktab on");
    expect(view.container.querySelector(".logbody")).not.toBeNull();
    click(view.get("dock-close"));
    expect(view.find("dock")).toBeNull();
  });

  test("the Unreal tab is offered only with a project; Clear is not offered on it", () => {
    open("log");
    expect(view.find("dock-tab-unreal")).toBeNull();
    view.unmount();
    open("unreal", "/ws/Game/Game.uproject");
    expect(texts(".docktab")).toEqual(["Log", "Terminal", "Unreal"]);
    expect(view.find("dock-clear")).toBeNull();
    expect(view.find("unreal-log")).not.toBeNull();
  });

  test.each([
    [null, 240],
    ["100", 240],
    ["abc", 240],
    ["120", 120],
    ["5000", 5000],
  ])("a stored height of %j opens the dock %i px high", (stored, height) => {
    if (stored !== null) localStorage.setItem("cvn-dock-h", stored);
    expect(storedDockHeight()).toBe(height);
    open("log");
    expect(view.get("dock").style.height).toBe(`${height}px`);
    expect(localStorage.getItem("cvn-dock-h")).toBe(String(height));
  });

  test("a drag keeps the height between 120 and the window's height less 220", () => {
    open("log");
    const handle = view.container.querySelector(".dockhandle")!;
    const drag = (from: number, to: number) => {
      act(() => {
        handle.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, clientY: from }));
        document.dispatchEvent(new MouseEvent("mousemove", { clientY: to }));
      });
      expect(document.body.classList.contains("resizing-v")).toBe(true);
      act(() => document.dispatchEvent(new MouseEvent("mouseup")));
      expect(document.body.classList.contains("resizing-v")).toBe(false);
    };
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(800);
    drag(500, 450);
    expect(view.get("dock").style.height).toBe("290px");
    drag(500, -5000);
    expect(view.get("dock").style.height).toBe("580px");
    drag(100, 5000);
    expect(view.get("dock").style.height).toBe("120px");
    expect(localStorage.getItem("cvn-dock-h")).toBe("120");
    vi.restoreAllMocks();
  });
});

describe("log", () => {
  test("rows show each run in order with its result; errors show their text", () => {
    open("log");
    expect(view.container.querySelector(".logempty")?.textContent).toBe("No commands yet.");
    expect(view.container.querySelector(".logn")).toBeNull();
    logEvent("p4 info", true, null, 12);
    logEvent("p4 opened", true, null, 0);
    logEvent("p4 sync", false, "Connect to server failed");
    logEvent("p4 edit", false, null);
    const rows = view.container.querySelectorAll<HTMLElement>('[data-testid="log-row"]');
    expect([...rows].map((row) => row.textContent)).toEqual([
      "✓p4 info{12 item(s)}",
      "✓p4 opened{0 item(s)}",
      "!p4 sync— Connect to server failed",
      "!p4 edit— error",
    ]);
    expect(rows[2]!.className).toBe("logrow err");
    expect(rows[2]!.title).toBe("Connect to server failed");
    expect(rows[3]!.hasAttribute("title")).toBe(false);
    expect(view.container.querySelector(".logn")?.textContent).toBe("4");
    expect(logsSeen.map((entry) => entry.id)).toEqual([1, 2, 3, 4]);
  });

  test("the 601st event drops the oldest; after Clear the ids go on", () => {
    open("log");
    act(() => {
      for (let i = 1; i <= 601; i++) {
        shell.emit("p4-log", { cmd: `p4 run ${i}`, count: 1, ok: true, err: null });
      }
    });
    const commands = texts(".logcmd");
    expect(commands).toHaveLength(600);
    expect(commands[0]).toBe("p4 run 2");
    expect(view.container.querySelector(".logn")?.textContent).toBe("600");
    click(view.get("dock-clear"));
    expect(view.find("log-row")).toBeNull();
    logEvent("p4 after");
    expect(texts(".logcmd")).toEqual(["p4 after"]);
    expect(logsSeen.map((entry) => entry.id)).toEqual([602]);
  });

  test("the list scrolls to its end after every change", () => {
    open("log");
    const body = view.container.querySelector<HTMLElement>(".logbody")!;
    Object.defineProperty(body, "scrollHeight", { value: 900, configurable: true });
    body.scrollTop = 0;
    logEvent("p4 info");
    expect(body.scrollTop).toBe(900);
  });
});

describe("terminal", () => {
  const input = () => view.get("terminal-input") as HTMLInputElement;
  const enter = (text: string) => {
    type(input(), text);
    press(input(), { key: "Enter" });
  };

  test("runs a line: p4 is dropped, the block shows the line as typed and the answer", async () => {
    const answer = deferred<string>();
    shell.answer("p4_console", () => answer.promise);
    open("terminal");
    expect(document.activeElement).toBe(input());
    enter("  P4 info ");
    expect(shell.calls.at(-1)).toEqual({ command: "p4_console", args: { args: ["info"] } });
    expect(input().value).toBe("");
    expect(view.get("terminal-block").textContent).toBe("p4> P4 info running…");
    answer.resolve("Server address: ssl:x:1666\n\n");
    await settle();
    expect(view.get("terminal-block").textContent).toBe("p4> P4 infoServer address: ssl:x:1666");
  });

  test("p4 alone enters the history but runs nothing; blanks stay in the input", () => {
    open("terminal");
    enter("p4");
    expect(shell.calls.filter((call) => call.command === "p4_console")).toEqual([]);
    expect(view.find("terminal-block")).toBeNull();
    enter("   ");
    expect(input().value).toBe("   ");
    type(input(), "");
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("p4");
  });

  test("a rejection shows a red block; an empty answer (no output)", async () => {
    shell.answer("p4_console", (args) =>
      (args.args as string[])[0] === "info"
        ? Promise.reject("No active connection")
        : Promise.resolve("  \n"),
    );
    open("terminal");
    enter("info");
    await settle();
    enter("opened");
    await settle();
    const outputs = view.container.querySelectorAll("pre.termout");
    expect(outputs[0]!.className).toBe("termout err");
    expect(outputs[0]!.textContent).toBe("No active connection");
    expect(outputs[1]!.className).toBe("termout");
    expect(outputs[1]!.textContent).toBe("(no output)");
  });

  test("Enter while a command runs starts nothing; clearing drops its block, busy still ends", async () => {
    const answer = deferred<string>();
    shell.answer("p4_console", () => answer.promise);
    open("terminal");
    enter("changes -m 3");
    expect(view.container.querySelector(".termspin")).not.toBeNull();
    enter("info");
    expect(shell.calls.filter((call) => call.command === "p4_console")).toHaveLength(1);
    click(view.get("dock-clear"));
    answer.resolve("Change 3 on ...");
    await settle();
    expect(view.find("terminal-block")).toBeNull();
    expect(view.container.querySelector(".termspin")).toBeNull();
  });

  test("history on the arrows survives Clear and reopening; Down past the newest empties", async () => {
    shell.answer("p4_console", () => Promise.resolve("ok"));
    open("terminal");
    for (const line of ["info", "opened", "info"]) {
      enter(line);
      await settle();
    }
    click(view.get("dock-clear"));
    act(() => show(null));
    act(() => show("terminal"));
    press(input(), { key: "ArrowDown" });
    expect(input().value).toBe("");
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("info");
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("opened");
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("opened");
    press(input(), { key: "ArrowDown" });
    expect(input().value).toBe("info");
    press(input(), { key: "ArrowDown" });
    expect(input().value).toBe("");
  });

  test("completion: Tab accepts, arrows move the highlight, Enter runs the typed word", async () => {
    shell.answer("p4_console", () => Promise.resolve("ok"));
    open("terminal");
    type(input(), "ch");
    expect(texts(".termsug-i")).toEqual(["change", "changes"]);
    press(input(), { key: "Tab" });
    expect(input().value).toBe("change ");
    expect(view.container.querySelector(".termsug")).toBeNull();

    type(input(), "ch");
    press(input(), { key: "ArrowDown" });
    expect(view.container.querySelector(".termsug-i.on")?.textContent).toBe("changes");
    press(input(), { key: "ArrowDown" });
    expect(view.container.querySelector(".termsug-i.on")?.textContent).toBe("change");
    press(input(), { key: "ArrowUp" });
    press(input(), { key: "Tab" });
    expect(input().value).toBe("changes ");

    type(input(), "ch");
    press(input(), { key: "Enter" });
    expect(shell.calls.at(-1)?.args).toEqual({ args: ["ch"] });
    await settle();

    // A recalled "change" offers "changes", so the arrows move in that list, not the history.
    enter("change");
    await settle();
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("change");
    press(input(), { key: "ArrowUp" });
    expect(input().value).toBe("change");
    expect(view.container.querySelector(".termsug-i.on")?.textContent).toBe("changes");
  });

  test("the body scrolls to its end when a block comes or ends, not while typing", async () => {
    const answer = deferred<string>();
    shell.answer("p4_console", () => answer.promise);
    open("terminal");
    const body = view.container.querySelector<HTMLElement>(".termbody")!;
    Object.defineProperty(body, "scrollHeight", { value: 900, configurable: true });
    const scrolledBy = (step: () => void) => {
      body.scrollTop = 0;
      step();
      return body.scrollTop;
    };
    expect(scrolledBy(() => enter("changes -m 3"))).toBe(900);
    expect(scrolledBy(() => type(input(), "inf"))).toBe(0);
    answer.resolve("Change 3 on ...");
    expect(scrolledBy(() => void 0)).toBe(0);
    body.scrollTop = 0;
    await settle();
    expect(body.scrollTop).toBe(900);
  });

  test("a huge output is capped", async () => {
    shell.answer("p4_console", () => Promise.resolve("x".repeat(2_500_000)));
    open("terminal");
    enter("print //depot/big.bin");
    await settle();
    const text = view.container.querySelector("pre.termout")!.textContent!;
    expect(text).toHaveLength(2_000_000 + "\n… (truncated)".length);
    expect(text.endsWith("\n… (truncated)")).toBe(true);
  });
});
