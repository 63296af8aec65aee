import { beforeEach, describe, expect, test } from "vitest";
import { NativeApi, readRecordBytes } from "./native-api";
import { installShellMock, type ShellMock } from "../test/shell-mock";

let shell: ShellMock;
beforeEach(() => {
  shell = installShellMock();
});

const F = ["//depot/a.txt", "//depot/b.txt"];

// [what the caller does, command sent, argument object sent]
const CASES: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
  [
    "clients",
    () => NativeApi.clients("ssl:h:1666", "ann"),
    "p4_clients",
    { port: "ssl:h:1666", user: "ann" },
  ],
  [
    "login",
    () => NativeApi.login(" p ", "u", "pw", "ws"),
    "p4_login",
    { port: " p ", user: "u", password: "pw", client: "ws" },
  ],
  [
    "restore",
    () => NativeApi.restore("p", "u", "ws"),
    "p4_restore",
    { port: "p", user: "u", client: "ws" },
  ],
  ["info", () => NativeApi.info(), "p4_info", {}],
  ["opened", () => NativeApi.opened(), "p4_opened", { scope: "" }],
  ["opened scope", () => NativeApi.opened("//depot/x"), "p4_opened", { scope: "//depot/x" }],
  ["dirs", () => NativeApi.dirs(), "p4_dirs", { path: "" }],
  ["changes", () => NativeApi.changes(), "p4_changes", {}],
  ["history", () => NativeApi.history("//depot/x"), "p4_history", { path: "//depot/x" }],
  ["disconnect", () => NativeApi.disconnect(), "p4_disconnect", {}],
  ["sync", () => NativeApi.sync(), "p4_sync", { scope: "" }],
  ["diff", () => NativeApi.diff(F[0]), "p4_diff", { file: F[0] }],
  ["revert", () => NativeApi.revert(F), "p4_revert", { files: F }],
  ["submit", () => NativeApi.submit("d", F), "p4_submit", { description: "d", files: F }],
  ["commit", () => NativeApi.commit("d", F), "p4_commit", { description: "d", files: F }],
  ["submitChange", () => NativeApi.submitChange("12"), "p4_submit_change", { change: "12" }],
  ["reopenDefault", () => NativeApi.reopenDefault(F), "p4_reopen_default", { files: F }],
  [
    "setDesc",
    () => NativeApi.setDesc("12", "d"),
    "p4_set_desc",
    { change: "12", description: "d" },
  ],
  ["add", () => NativeApi.add(F), "p4_add", { files: F }],
  ["edit", () => NativeApi.edit(F), "p4_edit", { files: F }],
  ["del", () => NativeApi.del(F), "p4_delete", { files: F }],
  ["reconcile", () => NativeApi.reconcile("//d/..."), "p4_reconcile", { path: "//d/..." }],
  ["scan", () => NativeApi.scan(), "p4_scan", { scope: "" }],
  ["describe", () => NativeApi.describe("7"), "p4_describe", { change: "7" }],
  ["undoChange", () => NativeApi.undoChange("7"), "p4_undo_change", { change: "7" }],
  ["openInExplorer", () => NativeApi.openInExplorer("/w"), "open_in_explorer", { target: "/w" }],
  ["findUproject", () => NativeApi.findUproject("//d"), "find_uproject", { scope: "//d" }],
  ["findSln", () => NativeApi.findSln("//d"), "find_sln", { scope: "//d" }],
  [
    "buildSln",
    () => NativeApi.buildSln("/w/a.sln", "Development Editor"),
    "build_sln",
    { path: "/w/a.sln", config: "Development Editor" },
  ],
  [
    "launchFile",
    () => NativeApi.launchFile("/w/a.uproject"),
    "launch_file",
    { path: "/w/a.uproject" },
  ],
  ["listEditors", () => NativeApi.listEditors(), "list_editors", {}],
  [
    "openInEditor",
    () => NativeApi.openInEditor(F[0], "code"),
    "open_in_editor",
    { depot: F[0], editor: "code" },
  ],
  [
    "writeDepot",
    () => NativeApi.writeDepot(F[0], "text"),
    "write_depot",
    { depot: F[0], content: "text", restore: false },
  ],
  ["switchClient", () => NativeApi.switchClient("ws2"), "p4_switch_client", { client: "ws2" }],
  ["users", () => NativeApi.users(), "p4_users", {}],
  ["groups", () => NativeApi.groups(), "p4_groups", { user: "" }],
  [
    "groupMember",
    () => NativeApi.groupMember("devs", "ann", false),
    "p4_group_member",
    { group: "devs", user: "ann", add: false },
  ],
  ["readAiKey", () => NativeApi.readAiKey(), "read_ai_key", {}],
  ["saveAiKey", () => NativeApi.saveAiKey("k"), "save_ai_key", { key: "k" }],
  [
    "console",
    () => NativeApi.console(["changes", "-m", "5"]),
    "p4_console",
    { args: ["changes", "-m", "5"] },
  ],
  [
    "ueLog",
    () => NativeApi.ueLog("/w/a.uproject"),
    "ue_log",
    { uproject: "/w/a.uproject", tailBytes: 200000 },
  ],
  ["openedAllText", () => NativeApi.openedAllText(), "p4_opened_all", { scope: "" }],
  ["lock", () => NativeApi.lock(F), "p4_lock", { files: F }],
  ["unlock", () => NativeApi.unlock(F), "p4_unlock", { files: F }],
  ["shelve", () => NativeApi.shelve("9"), "p4_shelve", { change: "9" }],
  ["unshelve", () => NativeApi.unshelve("9"), "p4_unshelve", { change: "9" }],
  ["deleteShelf", () => NativeApi.deleteShelf("9"), "p4_delete_shelf", { change: "9" }],
  ["shelvedFiles", () => NativeApi.shelvedFiles("9"), "p4_shelved_files", { change: "9" }],
  ["resolveList", () => NativeApi.resolveList(), "p4_resolve_list", {}],
  [
    "resolveFile",
    () => NativeApi.resolveFile(F[0], "am"),
    "p4_resolve_file",
    { file: F[0], mode: "am" },
  ],
  ["diff2", () => NativeApi.diff2("a#1", "a#2"), "p4_diff2", { spec1: "a#1", spec2: "a#2" }],
  ["annotate", () => NativeApi.annotate("a#2"), "p4_annotate", { spec: "a#2" }],
  [
    "searchFiles",
    () => NativeApi.searchFiles("hero"),
    "p4_search_files",
    { query: "hero", scope: "" },
  ],
  ["reopenTo", () => NativeApi.reopenTo("9", F), "p4_reopen_to", { change: "9", files: F }],
  ["latestChange", () => NativeApi.latestChange(), "p4_latest_change", { scope: "" }],
  ["readDepot", () => NativeApi.readDepot(F[0]), "read_depot", { depot: F[0] }],
  ["printDepot", () => NativeApi.printDepot("a#3"), "print_depot", { spec: "a#3" }],
  [
    "uassetThumb",
    () => NativeApi.uassetThumb("a#3", true),
    "uasset_thumbnail",
    { spec: "a#3", historical: true },
  ],
  [
    "exportUasset3d",
    () => NativeApi.exportUasset3d(F[0], "/w/a.uproject"),
    "uasset_export_3d",
    { depot: F[0], uproject: "/w/a.uproject" },
  ],
];

describe("NativeApi", () => {
  test.each(CASES)("%s sends its command with exactly its keys", async (_, run, command, args) => {
    await run();
    expect(shell.calls).toEqual([{ command, args }]);
  });

  test("has a method for every command the page knows, and none for read_file or p4_depots", () => {
    const methods = Object.keys(NativeApi);
    expect(methods).toHaveLength(58);
    const covered = new Set(CASES.map(([name]) => name.split(" ")[0]));
    expect(methods.filter((m) => !covered.has(m))).toEqual([]);
    expect(CASES.map(([, , command]) => command)).not.toContain("read_file");
  });

  test("a rejected call rejects with the native text unchanged", async () => {
    shell.answer("p4_opened", () => Promise.reject("No active connection"));
    await expect(NativeApi.opened()).rejects.toBe("No active connection");
    shell.answer("read_depot", () => Promise.reject("File is too large to preview."));
    await expect(NativeApi.readDepot("x")).rejects.toBe("File is too large to preview.");
  });
});

describe("byte answers", () => {
  const bytesOf = (buffer: unknown) => [...new Uint8Array(buffer as ArrayBuffer)];

  test("a plain list becomes a buffer of those bytes", async () => {
    shell.answer("uasset_thumbnail", () => Promise.resolve([137, 80, 78, 71]));
    const answer = await NativeApi.uassetThumb("x", false);
    expect(answer).toBeInstanceOf(ArrayBuffer);
    expect(bytesOf(answer)).toEqual([137, 80, 78, 71]);
  });

  test("a view inside a larger buffer becomes a buffer of just its bytes", async () => {
    const backing = new Uint8Array([9, 1, 2, 3, 9, 9]);
    shell.answer("print_depot", () => Promise.resolve(new Uint8Array(backing.buffer, 1, 3)));
    const answer = await NativeApi.printDepot("a#1");
    expect(bytesOf(answer)).toEqual([1, 2, 3]);
    shell.answer("print_depot", () => Promise.resolve(new DataView(backing.buffer, 4, 2)));
    expect(bytesOf(await NativeApi.printDepot("a#1"))).toEqual([9, 9]);
  });

  test("a buffer passes unchanged and null stays null", async () => {
    const buffer = new Uint8Array([1]).buffer;
    shell.answer("read_depot", () => Promise.resolve(buffer));
    expect(await NativeApi.readDepot("x")).toBe(buffer);
    shell.answer("read_depot", () => Promise.resolve(null));
    expect(await NativeApi.readDepot("x")).toBeNull();
  });

  test("readRecordBytes reads a stored revision with print_depot, else the workspace file", async () => {
    await readRecordBytes({ depotFile: "//d/a.txt", _spec: "//d/a.txt#4" });
    await readRecordBytes({ depotFile: "//d/a.txt" });
    await readRecordBytes({});
    expect(shell.calls).toEqual([
      { command: "print_depot", args: { spec: "//d/a.txt#4" } },
      { command: "read_depot", args: { depot: "//d/a.txt" } },
      { command: "read_depot", args: { depot: "" } },
    ]);
  });
});
