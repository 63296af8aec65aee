// The entries of the title bar's menus, in their order, with their key hints.
import type { DockTab } from "./frame-services";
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
