// The desktop shell's page interface, injected as `window.keepShell` before the page script runs.

interface KeepShellEvent<T> {
  event: string;
  payload: T;
}

interface KeepShellWindow {
  readonly label: "main";
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
  startDragging(): Promise<void>;
}

interface KeepShellDragDropPayload {
  type: "enter" | "over" | "drop" | "leave";
  paths?: string[];
}

interface KeepShellWebview {
  readonly label: "main";
  onDragDropEvent(
    handler: (event: KeepShellEvent<KeepShellDragDropPayload>) => void,
  ): Promise<() => void>;
}

interface KeepShellOpener {
  /** Opens an http, https, mailto or tel address with the system's handler. */
  openUrl(url: string): Promise<null>;
  openPath(path: string): Promise<null>;
}

interface KeepShellDialog {
  message(
    message: string,
    options?: { title?: string; kind?: "info" | "warning" | "error" },
  ): Promise<null>;
  /** A path, a list of paths with `multiple`, or null when cancelled. */
  open(options?: {
    title?: string;
    multiple?: boolean;
    directory?: boolean;
  }): Promise<string | string[] | null>;
  save(options?: { title?: string; defaultPath?: string }): Promise<string | null>;
}

interface KeepShellProcess {
  exit(code?: number): Promise<null>;
  restart(): Promise<null>;
}

/** A newer release than the running version. */
interface KeepShellUpdate {
  version: string;
  currentVersion: string;
  notes: string;
  date: string;
}

type KeepShellDownloadEvent =
  | { event: "Started"; data?: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

interface KeepShellUpdater {
  /** The newer release, or null; rejects when the endpoint cannot be asked or answers nonsense. */
  check(): Promise<KeepShellUpdate | null>;
  download(): Promise<unknown>;
  install(): Promise<unknown>;
  /** Downloads, verifies and installs the release the last check found, reporting the download. */
  downloadAndInstall(onEvent?: (event: KeepShellDownloadEvent) => void): Promise<null>;
}

type KeepShellText = { text: string; digest?: string } | { held: true };

interface KeepShell {
  /** Runs a named command; rejects with the command's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /**
   * Runs a command that answers JSON and gives the answer as text, with a digest when it is large;
   * `held` names the digest of an answer the caller keeps what it made of: when the answer is
   * still the same, only `{ held: true }` comes back.
   */
  invokeText(
    command: string,
    args?: Record<string, unknown>,
    held?: string,
  ): Promise<KeepShellText>;
  /** Resolves to the function that ends the subscription. */
  listen<T>(event: string, handler: (event: KeepShellEvent<T>) => void): Promise<() => void>;
  /**
   * Runs a shell operation of a group (window, opener, dialog, process, updater); one outside
   * the grant list rejects with the shell's text.
   */
  shell(group: string, operation: string, args?: Record<string, unknown>): Promise<unknown>;
  currentWindow(): KeepShellWindow;
  currentWebview(): KeepShellWebview;
  /** The attribute that makes an element move the window. */
  readonly dragRegionAttribute: string;
  readonly opener: KeepShellOpener;
  readonly dialog: KeepShellDialog;
  readonly process: KeepShellProcess;
  readonly updater: KeepShellUpdater;
}

interface Window {
  keepShell: KeepShell;
}

interface ImportMetaEnv {
  readonly VITE_KEEP_DEFAULT_SERVER?: string;
  readonly VITE_KEEP_DEFAULT_USER?: string;
  readonly VITE_KEEP_AI_ORIGIN?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
