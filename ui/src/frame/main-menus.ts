// The entries of the title bar's menus, in their order, with their key hints, and the menus of the
// toolbar's workspace and folder buttons and of a pending changelist's card.
import type { ContextMenuItem } from "../shared/ContextMenu";
import type { DockTab } from "./frame-services";
import { Icon } from "../shared/icons";
import type { Menu, MenuEntry } from "./MenuBar";
import { translate } from "../shared/translate";

export interface MenuActions {
  dockOpen: boolean;
  dockTab: DockTab;
  conflicts: number;
  hasProject: boolean;
  hasSolution: boolean;
  openWorkspaceList: () => void;
  browseRoot: () => void;
  disconnect: () => void;
  refresh: () => void;
  rescan: () => void;
  getLatest: () => void;
  commit: () => void;
  submitAll: () => void;
  openResolve: () => void;
  revertAll: () => void;
  toggleDock: (tab: DockTab) => void;
  openSearch: () => void;
  startBuild: () => void;
  openPeople: () => void;
  openSettings: () => void;
  openAbout: () => void;
}

export function mainMenus(a: MenuActions): Menu[] {
  const docked = (tab: DockTab, label: string) =>
    (a.dockOpen && a.dockTab === tab ? "✓ " : "") + label;
  const chooseFolder = { label: translate("Choose working folder…"), act: a.browseRoot };
  const actions: MenuEntry[] = [
    { label: translate("Rescan changes"), kb: "Ctrl+R", act: a.rescan },
    { label: translate("Get Latest"), kb: "Ctrl+G", act: a.getLatest },
    { label: translate("Commit (local)"), act: a.commit },
    { label: translate("Submit to server"), kb: "Ctrl+S", act: a.submitAll },
  ];
  if (a.conflicts > 0) {
    actions.push({
      label: translate("Resolve conflicts ({n})", { n: a.conflicts }),
      act: a.openResolve,
    });
  }
  actions.push(
    { label: translate("Revert All…"), act: a.revertAll },
    { label: translate("Refresh"), kb: "F5", act: a.refresh },
  );
  const window: MenuEntry[] = [
    { label: docked("log", translate("Log")), kb: "Ctrl+L", act: () => a.toggleDock("log") },
    {
      label: docked("terminal", translate("Terminal")),
      kb: "Ctrl+`",
      act: () => a.toggleDock("terminal"),
    },
  ];
  if (a.hasProject) {
    window.push({
      label: docked("unreal", translate("Unreal Log")),
      act: () => a.toggleDock("unreal"),
    });
  }
  return [
    {
      title: "File",
      entries: [
        { label: translate("Switch workspace…"), act: a.openWorkspaceList },
        chooseFolder,
        { label: translate("Disconnect"), testId: "disconnect", act: a.disconnect },
      ],
    },
    {
      title: "Connection",
      entries: [{ label: translate("Refresh"), kb: "F5", act: a.refresh }, chooseFolder],
    },
    { title: "Actions", entries: actions },
    { title: "Window", entries: window },
    {
      title: "Tools",
      entries: [
        { label: translate("Search depot…"), testId: "open-search", act: a.openSearch },
        {
          label: a.hasSolution
            ? translate("Build Solution (.sln)")
            : translate("Build Solution — no .sln"),
          kb: "Ctrl+B",
          testId: "open-build",
          act: a.startBuild,
        },
        { label: translate("People & Roles…"), act: a.openPeople },
        { label: translate("Settings…"), testId: "open-settings", act: a.openSettings },
      ],
    },
    {
      title: "Help",
      entries: [{ label: translate("About"), testId: "open-about", act: a.openAbout }],
    },
  ];
}

export interface WorkspaceMenuActions {
  workspace: string;
  reveal: () => void;
  openWorkspaceList: () => void;
  copyName: () => void;
}

export function workspaceMenu(a: WorkspaceMenuActions): ContextMenuItem[] {
  return [
    { label: translate("Open in Explorer"), act: a.reveal },
    { label: translate("Switch workspace…"), act: a.openWorkspaceList },
    { label: translate("Copy name"), act: a.copyName },
  ];
}

export interface FolderMenuActions {
  hasProject: boolean;
  hasSolution: boolean;
  launchUnreal: () => void;
  startBuild: () => void;
  reveal: () => void;
  browseRoot: () => void;
  copyPath: () => void;
}

export function folderMenu(a: FolderMenuActions): ContextMenuItem[] {
  return [
    ...(a.hasProject
      ? [{ label: translate("Launch Unreal Engine"), icon: Icon.ue, act: a.launchUnreal }]
      : []),
    ...(a.hasSolution
      ? [{ label: translate("Build Solution (.sln)"), icon: Icon.hammer, act: a.startBuild }]
      : []),
    { label: translate("Open in Explorer"), act: a.reveal },
    { label: translate("Choose another folder…"), act: a.browseRoot },
    { label: translate("Copy path"), act: a.copyPath },
  ];
}

export interface CardMenuActions {
  fileCount: number;
  editDescription: () => void;
  shelve: () => void;
  unshelve: () => void;
  deleteShelved: () => void;
  uncommit: () => void;
  discard: () => void;
}

export function cardMenu(a: CardMenuActions): ContextMenuItem[] {
  return [
    { label: translate("Edit description"), act: a.editDescription },
    { label: translate("Shelve (share on server)"), icon: Icon.shelf, act: a.shelve },
    { label: translate("Unshelve into workspace"), act: a.unshelve },
    { label: translate("Delete shelved files"), danger: true, act: a.deleteShelved },
    { label: translate("Uncommit (back to working)"), act: a.uncommit },
    {
      label: translate("Discard changes · {n} files", { n: a.fileCount }),
      danger: true,
      act: a.discard,
    },
  ];
}
