// The page's one entry to the program's commands. Each method sends exactly its argument keys.
import { toArrayBuffer } from "./byte-answer";
import type { EditorInfo, FileRecord, P4Record } from "./file-record";

// The web view runs promise callbacks between the listeners of an event. State that an answer sets
// there is rendered at once as part of that event, before React's own listener reads a typed text:
// the field gets its old text back and the key is lost. Such an answer resumes after the event.
async function afterEvent<T>(answer: Promise<T>): Promise<T> {
  try {
    return await answer;
  } finally {
    if (window.event !== undefined) await new Promise((resume) => setTimeout(resume));
  }
}

function call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return afterEvent(window.keepShell.invoke(command, args) as Promise<T>);
}

async function bytes(command: string, args: Record<string, unknown>): Promise<ArrayBuffer | null> {
  return toArrayBuffer(await call<unknown>(command, args)) as ArrayBuffer | null;
}

export const NativeApi = {
  clients: (port: string, user: string) => call<P4Record[]>("p4_clients", { port, user }),
  login: (port: string, user: string, password: string, client: string) =>
    call<P4Record>("p4_login", { port, user, password, client }),
  restore: (port: string, user: string, client: string) =>
    call<P4Record>("p4_restore", { port, user, client }),
  info: () => call<P4Record | null>("p4_info"),
  opened: (scope = "") => call<FileRecord[]>("p4_opened", { scope }),
  dirs: (path = "") => call<P4Record[]>("p4_dirs", { path }),
  changes: () => call<P4Record[]>("p4_changes"),
  history: (path: string) => call<P4Record[]>("p4_history", { path }),
  disconnect: () => call<null>("p4_disconnect"),
  sync: (scope = "") => call<string>("p4_sync", { scope }),
  diff: (file: string) => call<string>("p4_diff", { file }),
  revert: (files: string[]) => call<string>("p4_revert", { files }),
  submit: (description: string, files: string[]) =>
    call<string>("p4_submit", { description, files }),
  commit: (description: string, files: string[]) =>
    call<string>("p4_commit", { description, files }),
  submitChange: (change: string) => call<string>("p4_submit_change", { change }),
  reopenDefault: (files: string[]) => call<string>("p4_reopen_default", { files }),
  setDesc: (change: string, description: string) =>
    call<string>("p4_set_desc", { change, description }),
  add: (files: string[]) => call<P4Record[]>("p4_add", { files }),
  edit: (files: string[]) => call<P4Record[]>("p4_edit", { files }),
  del: (files: string[]) => call<P4Record[]>("p4_delete", { files }),
  reconcile: (path: string) => call<FileRecord[]>("p4_reconcile", { path }),
  scan: (scope = "") => call<FileRecord[]>("p4_scan", { scope }),
  describe: (change: string) => call<P4Record>("p4_describe", { change }),
  undoChange: (change: string) => call<string>("p4_undo_change", { change }),
  openInExplorer: (target: string) => call<null>("open_in_explorer", { target }),
  findUproject: (scope: string) => call<string>("find_uproject", { scope }),
  findSln: (scope: string) => call<string>("find_sln", { scope }),
  buildSln: (path: string, config: string) => call<string>("build_sln", { path, config }),
  launchFile: (path: string) => call<null>("launch_file", { path }),
  listEditors: () => call<EditorInfo[]>("list_editors"),
  openInEditor: (depot: string, editor: string) => call<null>("open_in_editor", { depot, editor }),
  readDepot: (depot: string) => bytes("read_depot", { depot }),
  printDepot: (spec: string) => bytes("print_depot", { spec }),
  /** With `restore`, a workspace copy deleted on disk is written back. */
  writeDepot: (depot: string, content: string, restore = false) =>
    call<null>("write_depot", { depot, content, restore }),
  switchClient: (client: string) => call<P4Record>("p4_switch_client", { client }),
  users: () => call<P4Record[]>("p4_users"),
  groups: (user = "") => call<P4Record[]>("p4_groups", { user }),
  groupMember: (group: string, user: string, add: boolean) =>
    call<string>("p4_group_member", { group, user, add }),
  readAiKey: () => call<string>("read_ai_key"),
  saveAiKey: (key: string) => call<null>("save_ai_key", { key }),
  console: (args: string[]) => call<string>("p4_console", { args }),
  ueLog: (uproject: string, tailBytes = 200000) => call<string>("ue_log", { uproject, tailBytes }),
  /** Everyone's opened files as JSON text; `held` is the digest of the last text read. */
  openedAllText: (scope = "", held?: string) =>
    afterEvent(window.keepShell.invokeText("p4_opened_all", { scope }, held)),
  lock: (files: string[]) => call<string>("p4_lock", { files }),
  unlock: (files: string[]) => call<string>("p4_unlock", { files }),
  shelve: (change: string) => call<string>("p4_shelve", { change }),
  unshelve: (change: string) => call<string>("p4_unshelve", { change }),
  deleteShelf: (change: string) => call<string>("p4_delete_shelf", { change }),
  shelvedFiles: (change: string) => call<P4Record>("p4_shelved_files", { change }),
  resolveList: () => call<FileRecord[]>("p4_resolve_list"),
  resolveFile: (file: string, mode: string) => call<string>("p4_resolve_file", { file, mode }),
  diff2: (spec1: string, spec2: string) => call<string>("p4_diff2", { spec1, spec2 }),
  annotate: (spec: string) => call<string>("p4_annotate", { spec }),
  searchFiles: (query: string, scope = "") =>
    call<FileRecord[]>("p4_search_files", { query, scope }),
  reopenTo: (change: string, files: string[]) => call<string>("p4_reopen_to", { change, files }),
  latestChange: (scope = "") => call<P4Record | null>("p4_latest_change", { scope }),
  uassetThumb: (spec: string, historical: boolean) =>
    bytes("uasset_thumbnail", { spec, historical }),
  exportUasset3d: (depot: string, uproject: string) =>
    bytes("uasset_export_3d", { depot, uproject }),
};

/** The bytes of a file record: the stored revision when it names one, else the workspace file. */
export function readRecordBytes(record: FileRecord): Promise<ArrayBuffer | null> {
  if (record._spec) return NativeApi.printDepot(record._spec);
  return NativeApi.readDepot(record.depotFile ?? "");
}
