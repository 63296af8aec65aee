import { act } from "react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { render, settle, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { UnrealLogPanel } from "./UnrealLogPanel";

let shell: ShellMock;
let view: Mounted;
const polls = () => shell.calls.filter((call) => call.command === "ue_log");
const shown = () => view.get("unreal-log").textContent;
const HINT =
  "No Unreal log yet. It shows here when the editor writes to Saved/Logs — i.e. while Unreal is running.";

beforeEach(() => {
  vi.useFakeTimers();
  shell = installShellMock();
});
afterEach(() => {
  view?.unmount();
  vi.useRealTimers();
});

async function tick(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

test("polls at once and every 1.5 s with the project path; stops when unmounted", async () => {
  let log = "";
  shell.answer("ue_log", () => Promise.resolve(log));
  view = render(<UnrealLogPanel uproject="/ws/Game/Game.uproject" />);
  await settle();
  expect(polls()).toEqual([
    { command: "ue_log", args: { uproject: "/ws/Game/Game.uproject", tailBytes: 200000 } },
  ]);
  expect(shown()).toBe(HINT);
  log = "LogInit: Display: Engine started\n";
  await tick(1500);
  expect(shown()).toBe(log);
  log += "LogTemp: Warning: more\n";
  await tick(1500);
  expect(shown()).toBe(log);
  expect(polls()).toHaveLength(3);
  view.unmount();
  await tick(6000);
  expect(polls()).toHaveLength(3);
});

test("an error replaces the log until a poll succeeds again", async () => {
  let fail = true;
  shell.answer("ue_log", () =>
    fail ? Promise.reject("Path is outside the workspace") : Promise.resolve("line"),
  );
  view = render(<UnrealLogPanel uproject="/elsewhere/G.uproject" />);
  await settle();
  expect(view.container.querySelector(".termhint.err")?.textContent).toBe(
    "Path is outside the workspace",
  );
  fail = false;
  await tick(1500);
  expect(view.container.querySelector(".termhint.err")).toBeNull();
  expect(shown()).toBe("line");
});

test("an answer for a replaced project path is dropped", async () => {
  const old = deferred<string>();
  shell.answer("ue_log", (args) =>
    args.uproject === "/a/A.uproject" ? old.promise : Promise.resolve("new log"),
  );
  view = render(<UnrealLogPanel uproject="/a/A.uproject" />);
  act(() => view.root.render(<UnrealLogPanel uproject="/b/B.uproject" />));
  await settle();
  old.resolve("old log");
  await settle();
  expect(shown()).toBe("new log");
});
