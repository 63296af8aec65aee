import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Mounted } from "../test/render";
import { click, press, settle, type } from "../test/render";
import {
  advance,
  callsOf,
  INFO,
  mountMainWindow,
  rows,
  SESSION,
  type FakeServer,
} from "../test/main-window";
import { deferred, type ShellMock } from "../test/shell-mock";
import { MainWindow, type MainWindowProps } from "./MainWindow";

let view: Mounted;
let shell: ShellMock;
let props: MainWindowProps;
let server: FakeServer;

const THREE = [
  { depotFile: "//depot/Game/A.cpp", action: "edit", change: "default" },
  { depotFile: "//depot/Game/B.uasset", action: "add", change: "default" },
  { depotFile: "//depot/Game/C.txt", action: "edit" },
];

beforeEach(async () => {
  vi.useFakeTimers();
  server = { opened: [...THREE], changes: [] };
  ({ view, shell, props } = await mountMainWindow(server));
});

afterEach(() => {
  view.unmount();
  vi.useRealTimers();
  localStorage.clear();
});

const toast = () => view.find("toast")?.textContent ?? null;
const tickOf = (index: number) =>
  view.container.querySelectorAll<HTMLElement>('[data-testid="file-tick"]')[index];

describe("refresh", () => {
  test("the first refresh lists the default changelist, all ticked, and counts them", async () => {
    await settle();
    expect(rows(view)).toEqual(THREE.map((r) => r.depotFile));
    expect(view.get("tick-count").textContent).toBe("3 of 3 selected");
    expect(view.get("tab-changes").textContent).toContain("3");
    expect(callsOf(shell, "p4_opened")).toEqual([{ scope: "" }]);
  });

  test("only the newest refresh applies its files and its error", async () => {
    await settle();
    const slow = deferred<unknown>();
    const fast = deferred<unknown>();
    shell.answer("p4_opened", () => slow.promise);
    click(view.get("refresh"));
    shell.answer("p4_opened", () => fast.promise);
    press(document, { code: "F5" });
    fast.resolve([THREE[0]]);
    await settle();
    slow.reject("stale failure");
    await settle();
    expect(rows(view)).toEqual([THREE[0].depotFile]);
    expect(toast()).toBeNull();
    expect((view.get("refresh") as HTMLButtonElement).disabled).toBe(false);
  });

  test("the list read after a rescan wins over a refresh started while the scan ran", async () => {
    await settle();
    const scan = deferred<unknown>();
    shell.answer("p4_scan", () => scan.promise);
    click(view.get("menu-actions"));
    click(
      [...view.container.querySelectorAll<HTMLElement>(".menu-item")].find((b) =>
        b.textContent?.startsWith("Rescan changes"),
      )!,
    );
    await settle();
    // Read while the scan still runs (a focus refresh): without the file the scan opens.
    act(() => void window.dispatchEvent(new FocusEvent("focus")));
    await settle();
    const found = { depotFile: "//depot/Game/D.txt", action: "edit", change: "default" };
    server.opened = [...THREE, found];
    scan.resolve("");
    await settle();
    expect(rows(view)).toEqual([...THREE, found].map((r) => r.depotFile));
    expect(view.find("scan-bar")).toBeNull();
  });

  test("a refresh whose changelists or conflicts answer after a newer refresh's changes nothing", async () => {
    await settle();
    const cards = () =>
      [...view.container.querySelectorAll('[data-testid="pending-card"]')].map((card) =>
        card.getAttribute("data-change"),
      );
    const newer = () => {
      shell.answer("p4_changes", () => Promise.resolve([{ change: "7", desc: "Newer" }]));
      shell.answer("p4_resolve_list", () =>
        Promise.resolve([{ clientFile: "/w/A.cpp", fromFile: "//depot/Game/A.cpp" }]),
      );
      press(document, { code: "F5" });
    };
    // The older refresh's conflicts arrive last.
    const oldConflicts = deferred<unknown>();
    shell.answer("p4_resolve_list", () => oldConflicts.promise);
    click(view.get("refresh"));
    await settle();
    newer();
    await settle();
    oldConflicts.resolve([]);
    await settle();
    expect(cards()).toEqual(["7"]);
    expect(view.find("conflict-banner")).not.toBeNull();
    // The older refresh's changelists arrive last.
    const oldChanges = deferred<unknown>();
    shell.answer("p4_changes", () => oldChanges.promise);
    click(view.get("refresh"));
    await settle();
    newer();
    await settle();
    oldChanges.resolve([]);
    await settle();
    expect(cards()).toEqual(["7"]);
    expect(view.find("conflict-banner")).not.toBeNull();
  });

  test("an unticked file stays unticked, a new one comes ticked, and a failure keeps the list", async () => {
    await settle();
    click(tickOf(0));
    server.opened = [...THREE, { depotFile: "//depot/Game/D.txt", action: "add" }];
    click(view.get("refresh"));
    await settle();
    expect(view.get("tick-count").textContent).toBe("3 of 4 selected");
    expect(tickOf(0).getAttribute("aria-pressed")).toBe("false");
    shell.answer("p4_opened", () => Promise.reject("Connect to server failed"));
    click(view.get("refresh"));
    await settle();
    expect(rows(view)).toHaveLength(4);
    expect(view.get("toast").className).toContain("err");
    expect(toast()).toBe("Connect to server failed");
  });
});

test("the filter takes each key at once, also when it shows another file in the view", async () => {
  const filter = view.get("filter") as HTMLInputElement;
  // Row 0 is viewed; each text puts another file in that row, or none.
  for (const text of ["B.uasset", "B.uasset x", "A.cpp"]) {
    type(filter, text);
    expect(filter.value).toBe(text);
  }
  expect(rows(view)).toEqual([THREE[0].depotFile]);
  // The texts of the files viewed meanwhile.
  await settle();
});

test("a refresh answer that comes in while a typed text is on its way to the filter keeps the text", async () => {
  await settle();
  const filter = view.get("filter") as HTMLInputElement;
  const answer = deferred<unknown>();
  shell.answer("p4_opened", () => answer.promise);
  click(view.get("refresh"));
  // The web view's order: the field holds the typed text, then promise callbacks run between the
  // input event's listeners, before the page's own.
  const input = new Event("input", { bubbles: true });
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(filter, "C.txt");
  const event = vi.spyOn(window, "event", "get").mockReturnValue(input);
  await act(async () => {
    answer.resolve(THREE);
    await Promise.resolve();
  });
  event.mockRestore();
  act(() => void filter.dispatchEvent(input));
  expect(filter.value).toBe("C.txt");
  await advance(0);
  expect(rows(view)).toEqual([THREE[2].depotFile]);
  expect((view.get("refresh") as HTMLButtonElement).disabled).toBe(false);
});

describe("commit and pending changelists", () => {
  test("commit takes the ticked files, hidden by the filter or not, with the trimmed texts", async () => {
    await settle();
    click(tickOf(1));
    type(view.get("filter") as HTMLInputElement, "C.txt");
    type(view.get("commit-summary") as HTMLInputElement, "  Fix jump ");
    type(view.get("commit-description") as HTMLTextAreaElement, "\n Tuned.\n");
    shell.answer("p4_commit", () => Promise.resolve("42"));
    server.opened = [{ ...THREE[0], change: "42" }, THREE[1], { ...THREE[2], change: "42" }];
    server.changes = [{ change: "42", desc: "Fix jump\n\nTuned.\n" }];
    click(view.get("commit-button"));
    await settle();
    expect(callsOf(shell, "p4_commit")).toEqual([
      { description: "Fix jump\n\nTuned.", files: [THREE[0].depotFile, THREE[2].depotFile] },
    ]);
    expect(toast()).toContain("changelist 42");
    const card = view.get("pending-card");
    expect(card.getAttribute("data-change")).toBe("42");
    expect(card.textContent).toContain("2 files");
    // The drafts stay after a commit.
    expect((view.get("commit-summary") as HTMLInputElement).value).toBe("  Fix jump ");
  });

  test("Ctrl+Enter with no summary does nothing; Ctrl+S while typing does not submit", async () => {
    server.changes = [{ change: "7", desc: "x" }];
    await settle();
    click(view.get("refresh"));
    await settle();
    const summary = view.get("commit-summary");
    press(summary, { code: "Enter", ctrlKey: true });
    press(summary, { code: "KeyS", ctrlKey: true });
    await settle();
    expect(callsOf(shell, "p4_commit")).toEqual([]);
    expect(view.find("confirm-dialog")).toBeNull();
    expect(toast()).toBeNull();
  });

  test("Submit all goes on past a failure, reports it in one toast and keeps the drafts", async () => {
    server.changes = ["11", "12", "13"].map((change) => ({ change, desc: "d" }));
    shell.answer("p4_submit_change", (args) =>
      args.change === "12"
        ? Promise.reject("Out of date files must be resolved")
        : Promise.resolve("ok"),
    );
    await settle();
    click(view.get("refresh"));
    await settle();
    type(view.get("commit-summary") as HTMLInputElement, "kept");
    click(view.get("submit-all"));
    expect(view.get("confirm-dialog").textContent).toContain("3 changelist(s)");
    click(view.get("confirm-ok"));
    await settle();
    expect(callsOf(shell, "p4_submit_change").map((a) => a.change)).toEqual(["11", "12", "13"]);
    expect(toast()).toBe("CL 12: Out of date files must be resolved");
    expect((view.get("commit-summary") as HTMLInputElement).value).toBe("kept");
  });

  test("a submit empties the drafts used by the last commit, but not edited ones", async () => {
    await settle();
    type(view.get("commit-summary") as HTMLInputElement, "Fix");
    shell.answer("p4_commit", () => Promise.resolve("42"));
    server.changes = [{ change: "42", desc: "Fix" }];
    click(view.get("commit-button"));
    await settle();
    const submitCard = async () => {
      click(view.get("card-submit"));
      click(view.get("confirm-ok"));
      await settle();
    };
    type(view.get("commit-summary") as HTMLInputElement, "Fix more");
    await submitCard();
    expect((view.get("commit-summary") as HTMLInputElement).value).toBe("Fix more");
    click(view.get("commit-button"));
    await settle();
    await submitCard();
    expect((view.get("commit-summary") as HTMLInputElement).value).toBe("");
    expect(localStorage.getItem("cvn-draft-summary")).toBe("");
  });

  test("card menu: uncommit moves the files back; delete shelf asks first", async () => {
    server.opened = [{ ...THREE[0], change: "9" }];
    server.changes = [{ change: "9", desc: "d" }];
    await settle();
    click(view.get("refresh"));
    await settle();
    click(view.get("card-more"));
    const item = (label: string) =>
      [...view.container.querySelectorAll<HTMLElement>(".ctxitem")].find((b) =>
        b.textContent?.startsWith(label),
      )!;
    click(item("Uncommit"));
    await settle();
    expect(callsOf(shell, "p4_reopen_default")).toEqual([{ files: [THREE[0].depotFile] }]);
    click(view.get("card-more"));
    click(item("Delete shelved files"));
    expect(view.get("confirm-dialog").textContent).toContain("Delete shelved files?");
    click(view.get("confirm-cancel"));
    await settle();
    expect(callsOf(shell, "p4_delete_shelf")).toEqual([]);
  });
});

describe("transfer modal", () => {
  test.each([
    ["a run shorter than 400 ms never shows it", 399, false],
    ["a longer run shows it until the final event", 400, true],
  ])("%s", async (_name, ms, shown) => {
    await settle();
    act(() => shell.emit("p4-transfer", { count: 1, done: false, file: "a.cpp", op: "sync" }));
    await advance(ms - 1);
    act(() => shell.emit("p4-transfer", { count: 2, done: false, file: "b.cpp", op: "sync" }));
    await advance(1);
    expect(view.find("transfer-modal") !== null).toBe(shown);
    act(() => shell.emit("p4-transfer", { count: 2, done: true, op: "sync" }));
    expect(view.find("transfer-modal")).toBeNull();
  });

  test("it also closes when the sync call settles without a final event", async () => {
    await settle();
    const sync = deferred<unknown>();
    shell.answer("p4_sync", () => sync.promise);
    click(view.get("get-latest"));
    act(() => shell.emit("p4-transfer", { count: 1, done: false, file: "a", op: "sync" }));
    await advance(500);
    expect(view.get("transfer-modal").textContent).toContain("Getting latest from server");
    sync.resolve("");
    await settle();
    expect(view.find("transfer-modal")).toBeNull();
  });
});

describe("server watch", () => {
  test("a failed poll shows the offline banner once; the next success clears it and refreshes", async () => {
    await settle();
    shell.answer("p4_latest_change", () => Promise.reject("Connect to server failed"));
    await advance(20000);
    expect(view.find("offline-banner")).not.toBeNull();
    const refreshes = callsOf(shell, "p4_opened").length;
    shell.answer("p4_latest_change", () => Promise.resolve({ change: "5", user: "bob" }));
    await advance(20000);
    expect(view.find("offline-banner")).toBeNull();
    expect(callsOf(shell, "p4_opened").length).toBe(refreshes + 1);
    // The restart after reconnecting polls at once, and bob's newer change is announced.
    expect(toast()).toBe("bob submitted #5");
  });
});

describe("toasts and dropped files", () => {
  test("a toast's own timer clears whatever toast is shown when it ends", async () => {
    await settle();
    shell.answer("p4_lock", () => Promise.resolve(""));
    act(() => shell.emit("drag-drop", { type: "drop", paths: [] }));
    shell.answer("p4_reconcile", (args) =>
      args.path === "/w/b" ? Promise.reject("b: no permission") : Promise.resolve([{}, {}]),
    );
    act(() => shell.emit("drag-drop", { type: "drop", paths: ["/w/a", "/w/b", "/w/c"] }));
    await settle();
    expect(callsOf(shell, "p4_reconcile").map((a) => a.path)).toEqual(["/w/a", "/w/b", "/w/c"]);
    expect(toast()).toBe("Added/updated in changelist: 4");
    await advance(3000);
    act(() => shell.emit("drag-drop", { type: "drop", paths: ["/w/b"] }));
    await settle();
    expect(toast()).toBe("No changes to add");
    await advance(1500);
    expect(toast()).toBeNull();
  });
});

describe("resolve", () => {
  test("a merge that leaves the file in conflict shows p4's answer; resolving the last says so", async () => {
    const conflict = { depotFile: "//depot/Game/A.cpp" };
    shell.answer("p4_resolve_list", () => Promise.resolve([conflict]));
    await settle();
    click(view.get("refresh"));
    await settle();
    click(view.get("conflict-banner"));
    const skipped =
      "//ws/Game/A.cpp - merging //depot/Game/A.cpp#2\n//ws/Game/A.cpp - resolve skipped.";
    shell.answer("p4_resolve_file", () => Promise.resolve(`${skipped}\n`));
    click(view.get("resolve-am"));
    await settle();
    expect(callsOf(shell, "p4_resolve_file")).toEqual([{ file: "//depot/Game/A.cpp", mode: "am" }]);
    expect(toast()).toBe(skipped);
    expect(view.find("resolve-dialog")).not.toBeNull();
    shell.answer("p4_resolve_list", () => Promise.resolve([]));
    click(view.get("resolve-at"));
    await settle();
    expect(toast()).toBe("All conflicts resolved.");
    expect(view.find("resolve-dialog")).toBeNull();
  });
});

describe("file menu", () => {
  test("a binary file has no editor or blame items; Move to lists the pending changelists", async () => {
    server.changes = [{ change: "8", desc: "x" }];
    await settle();
    click(view.get("refresh"));
    await settle();
    const row = view.container.querySelectorAll('[data-testid="file-row"]')[1];
    act(() => {
      row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, clientX: 5, clientY: 5 }));
    });
    const labels = [...view.get("context-menu").querySelectorAll(".ctxitem")].map(
      (b) => b.textContent,
    );
    expect(labels).toEqual([
      "Discard changes",
      "Lock (exclusive)",
      "Unlock",
      "Move to #8",
      "Open in Explorer",
      "Copy path",
    ]);
    // The thumbnail the refresh asked for again.
    await settle();
  });
});

describe("workspace and working folder", () => {
  test("a switch stores the session and takes the folder stored for the new workspace", async () => {
    localStorage.setItem("cvn-scope-alt-ws", "//depot/Alt");
    shell.answer("p4_clients", () => Promise.resolve([{ client: "ann-ws" }, { client: "alt-ws" }]));
    shell.answer("p4_switch_client", () => Promise.resolve({ clientName: "alt-ws" }));
    await settle();
    click(view.get("workspace-switch"));
    await settle();
    click(view.container.querySelector('[data-client="alt-ws"]')!);
    await settle();
    expect(props.onInfo).toHaveBeenCalledWith({ clientName: "alt-ws" });
    expect(props.onSession).toHaveBeenCalledWith({ ...SESSION, client: "alt-ws" });
    expect(callsOf(shell, "p4_opened").at(-1)).toEqual({ scope: "//depot/Alt" });
    expect(toast()).toBe("Active workspace: alt-ws");
    expect(view.find("app-modal")).toBeNull();
  });

  test("everyone's openings are read again only when changed or for another workspace", async () => {
    const everyone = [
      { depotFile: "//depot/Game/A.cpp", user: "ann", client: "ann-ws" },
      { depotFile: "//depot/Game/A.cpp", user: "ann", client: "alt-ws" },
      { depotFile: "//depot/Game/B.uasset", user: "ann", client: "alt-ws" },
    ];
    // The digest the page says it holds, for each read; the shell answers only that when it is
    // the digest of the same text.
    const heldSent: (string | undefined)[] = [];
    window.keepShell.invokeText = (_command, _args, held) => {
      heldSent.push(held);
      if (held === "d1") return Promise.resolve({ held: true });
      return Promise.resolve({ text: JSON.stringify(everyone), digest: "d1" });
    };
    const heldRows = () => view.container.querySelectorAll('[data-testid="file-row"] .held').length;
    click(view.get("refresh"));
    await settle();
    expect(heldRows()).toBe(2);
    click(view.get("refresh"));
    await settle();
    expect(heldRows()).toBe(2);
    act(() => view.root.render(<MainWindow {...props} info={{ ...INFO, clientName: "alt-ws" }} />));
    click(view.get("refresh"));
    await settle();
    expect(heldRows()).toBe(1);
    expect(heldSent).toEqual([undefined, "d1", undefined]);
  });

  test("a failed switch reports the server's text and changes nothing", async () => {
    shell.answer("p4_clients", () => Promise.resolve([{ client: "gone" }]));
    shell.answer("p4_switch_client", () => Promise.reject("Client 'gone' unknown."));
    await settle();
    click(view.get("workspace-switch"));
    await settle();
    click(view.container.querySelector('[data-client="gone"]')!);
    await settle();
    expect(toast()).toBe("Client 'gone' unknown.");
    expect(props.onSession).not.toHaveBeenCalled();
  });

  test("choosing a folder stores it for the workspace and lists it; the whole workspace asks no project lookup", async () => {
    shell.answer("p4_dirs", () => Promise.resolve([{ dir: "//depot" }]));
    await settle();
    expect(callsOf(shell, "find_uproject")).toEqual([]);
    click(view.get("working-folder"));
    await settle();
    click(view.get("folder-item"));
    await settle();
    expect(callsOf(shell, "p4_dirs")).toEqual([{ path: "" }, { path: "//depot" }]);
    click(view.get("folder-choose"));
    await settle();
    expect(localStorage.getItem("cvn-scope-ann-ws")).toBe("//depot");
    expect(callsOf(shell, "p4_opened").at(-1)).toEqual({ scope: "//depot" });
    expect(callsOf(shell, "find_uproject")).toEqual([{ scope: "//depot" }]);
    expect(view.get("working-folder").textContent).toContain("//depot");
  });

  test("a focus refresh right after choosing a folder, before the next render, reads the new folder", async () => {
    shell.answer("p4_dirs", () => Promise.resolve([{ dir: "//depot" }]));
    await settle();
    click(view.get("working-folder"));
    await settle();
    click(view.get("folder-item"));
    await settle();
    const choose = view.get("folder-choose");
    act(() => {
      choose.dispatchEvent(new MouseEvent("click", { bubbles: true }));
      window.dispatchEvent(new Event("focus"));
    });
    await settle();
    expect(callsOf(shell, "p4_opened").slice(-2)).toEqual([
      { scope: "//depot" },
      { scope: "//depot" },
    ]);
  });
});

describe("Revert All", () => {
  test("asks with the number of files in all changelists, then reverts them; with none it asks nothing", async () => {
    server.opened = [...THREE, { depotFile: "//depot/Game/P.txt", change: "9" }];
    await settle();
    click(view.get("refresh"));
    await settle();
    click(view.get("menu-actions"));
    click(
      [...view.container.querySelectorAll<HTMLElement>(".menu-item")].find(
        (b) => b.textContent === "Revert All…",
      )!,
    );
    expect(view.get("confirm-dialog").textContent).toContain(
      "Edits in all 4 files will be undone.",
    );
    server.opened = [];
    click(view.get("confirm-ok"));
    await settle();
    expect(callsOf(shell, "p4_revert")).toEqual([
      { files: [...THREE.map((r) => r.depotFile), "//depot/Game/P.txt"] },
    ]);
    expect(toast()).toBe("All changes reverted.");
    click(view.get("menu-actions"));
    click(
      [...view.container.querySelectorAll<HTMLElement>(".menu-item")].find(
        (b) => b.textContent === "Revert All…",
      )!,
    );
    expect(view.find("confirm-dialog")).toBeNull();
  });
});
