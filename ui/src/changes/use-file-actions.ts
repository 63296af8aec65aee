// What the Changes list does to files: discard, revert all or the viewed one, lock, move, and its menu.
import type { MenuOpening } from "../shared/context-menu-position";
import type { ContextMenuItem } from "../shared/ContextMenu";
import { depotPaths, field, type FileRecord, type P4Record } from "../shared/file-record";
import { isTextFile } from "../shared/file-kind";
import type { FrameServices } from "../frame/frame-services";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";
import { failureText } from "../shared/failure-text";

export function useFileActions(frame: FrameServices) {
  const { showToast, askConfirm, setBusy, refresh } = frame;

  const revertConfirmed = async (paths: string[], done: string) => {
    setBusy(true);
    try {
      await NativeApi.revert(paths);
    } catch (error) {
      showToast(failureText(error), true);
      setBusy(false);
      return;
    }
    showToast(done);
    await refresh();
  };

  const discardFiles = async (records: FileRecord[]) => {
    const paths = depotPaths(records);
    if (paths.length === 0) return;
    const name =
      paths.length === 1 ? splitPath(paths[0]).name : translate("{n} files", { n: paths.length });
    const confirmed = await askConfirm({
      title: translate("Discard changes?"),
      body: translate(
        "Local changes to {name} will be lost permanently — the file returns to the server version.",
        { name },
      ),
      confirm: translate("Discard"),
      danger: true,
    });
    if (confirmed) await revertConfirmed(paths, translate("Discarded: {name}", { name }));
  };

  const revertAll = async (records: FileRecord[]) => {
    const paths = depotPaths(records);
    if (paths.length === 0) return;
    const confirmed = await askConfirm({
      title: translate("Revert all changes?"),
      body: translate(
        "Edits in all {n} files will be undone. Local changes are lost permanently.",
        { n: paths.length },
      ),
      confirm: translate("Revert all"),
      danger: true,
    });
    if (confirmed) await revertConfirmed(paths, translate("All changes reverted."));
  };

  const revertFile = async (record: FileRecord) => {
    const name = splitPath(record.depotFile).name;
    const confirmed = await askConfirm({
      title: translate("Revert file?"),
      body: translate("{name}\n\nLocal edits to this file will be lost.", { name }),
      confirm: translate("Revert"),
      danger: true,
    });
    if (confirmed) {
      await revertConfirmed([record.depotFile ?? ""], translate("Reverted: {name}", { name }));
    }
  };

  const setLock = async (paths: string[], lock: boolean) => {
    if (paths.length === 0) return;
    try {
      await (lock ? NativeApi.lock(paths) : NativeApi.unlock(paths));
    } catch (error) {
      showToast(failureText(error), true);
      return;
    }
    const n = paths.length;
    showToast(
      lock ? translate("Locked {n} file(s).", { n }) : translate("Unlocked {n} file(s).", { n }),
    );
    await refresh();
  };

  const moveToChangelist = async (change: string, paths: string[]) => {
    if (!change || paths.length === 0) return;
    try {
      await NativeApi.reopenTo(change, paths);
    } catch (error) {
      showToast(failureText(error), true);
      return;
    }
    showToast(translate("Moved {n} file(s) to #{c}.", { n: paths.length, c: change }));
    await refresh();
  };

  const openInEditor = async (depot: string) => {
    try {
      await NativeApi.openInEditor(depot, frame.editorId);
      showToast(translate("Opening in {editor}…", { editor: frame.editorName }));
    } catch (error) {
      showToast(failureText(error), true);
    }
  };

  const fileMenuItems = (
    targets: FileRecord[],
    clicked: string,
    pending: P4Record[],
  ): ContextMenuItem[] => {
    const paths = depotPaths(targets);
    const text = isTextFile(splitPath(clicked).name);
    const items: ContextMenuItem[] = [
      {
        label:
          targets.length === 1
            ? translate("Discard changes")
            : translate("Discard changes · {n} files", { n: targets.length }),
        danger: true,
        act: () => void discardFiles(targets),
      },
      {
        label: translate("Lock (exclusive)"),
        icon: Icon.lock,
        act: () => void setLock(paths, true),
      },
      { label: translate("Unlock"), icon: Icon.unlock, act: () => void setLock(paths, false) },
      ...pending.map((record) => ({
        label: translate("Move to #{n}", { n: field(record, "change") }),
        act: () => void moveToChangelist(field(record, "change"), paths),
      })),
    ];
    if (text) {
      items.push(
        {
          label: translate("Open in {editor}", { editor: frame.editorName }),
          icon: Icon.vscode,
          act: () => void openInEditor(clicked),
        },
        {
          label: translate("Blame (annotate)"),
          act: () => frame.openBlame(clicked, splitPath(clicked).name),
        },
      );
    }
    items.push(
      { label: translate("Open in Explorer"), act: () => frame.revealInExplorer(clicked) },
      { label: translate("Copy path"), act: () => frame.copyText(clicked, translate("Path")) },
    );
    return items;
  };

  const openFileMenu = (
    event: MenuOpening,
    rows: FileRecord[],
    index: number,
    multi: boolean,
    selected: ReadonlySet<number>,
    pending: P4Record[],
  ) => {
    const targets = multi
      ? [...selected]
          .sort((a, b) => a - b)
          .map((row) => rows[row])
          .filter((r) => r !== undefined)
      : [rows[index]].filter((r) => r !== undefined);
    frame.openContextMenu(event, fileMenuItems(targets, rows[index]?.depotFile ?? "", pending));
  };

  return { discardFiles, revertAll, revertFile, setLock, moveToChangelist, openFileMenu };
}
