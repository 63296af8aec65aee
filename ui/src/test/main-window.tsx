// Mounts the main window against the mocked shell, with a server that answers from plain lists.
import { act } from "react";
import { vi } from "vitest";
import type { FileRecord, P4Record } from "../shared/file-record";
import { MainWindow, type MainWindowProps } from "../frame/MainWindow";
import { render, settle, type Mounted } from "./render";
import { installShellMock, type ShellMock } from "./shell-mock";

export const INFO = { clientName: "ann-ws", userName: "ann", serverAddress: "h:1666" };
export const SESSION = { server: "ssl:h:1666", user: "ann", client: "ann-ws" };

export interface FakeServer {
  opened: FileRecord[];
  changes: P4Record[];
}

export interface MountedMainWindow {
  view: Mounted;
  shell: ShellMock;
  props: MainWindowProps;
}

/**
 * Mounts the window and lets its first refresh finish inside act; `script` adds answers the first
 * refresh may already ask for.
 */
export async function mountMainWindow(
  server: FakeServer,
  script: (shell: ShellMock) => void = () => {},
): Promise<MountedMainWindow> {
  const shell = installShellMock();
  shell.answer("p4_opened", () => Promise.resolve(server.opened));
  shell.answer("p4_changes", () => Promise.resolve(server.changes));
  shell.answer("p4_opened_all", () => Promise.resolve([]));
  shell.answer("p4_resolve_list", () => Promise.resolve([]));
  shell.answer("p4_latest_change", () => Promise.resolve({ change: "1", user: "ann" }));
  shell.answer("list_editors", () => Promise.resolve([]));
  script(shell);
  const props: MainWindowProps = {
    info: INFO,
    session: SESSION,
    light: false,
    onToggleTheme: vi.fn(),
    language: "en",
    onLanguage: vi.fn(),
    zoom: 1,
    onZoom: vi.fn(),
    onInfo: vi.fn(),
    onSession: vi.fn(),
    onDisconnect: vi.fn(),
  };
  const view = render(<MainWindow {...props} />);
  await settle();
  return { view, shell, props };
}

export async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

export function rows(view: Mounted): string[] {
  return [...view.container.querySelectorAll('[data-testid="file-row"]')].map(
    (row) => row.getAttribute("data-depot") ?? "",
  );
}

export function callsOf(shell: ShellMock, command: string) {
  return shell.calls.filter((call) => call.command === command).map((call) => call.args);
}
