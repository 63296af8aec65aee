// The desktop shell's page interface, injected as `window.keepShell` before the page script runs.

interface KeepShellEvent<T> {
  payload: T;
}

interface KeepShellWindow {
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
  onDragDropEvent(
    handler: (event: KeepShellEvent<KeepShellDragDropPayload>) => void,
  ): Promise<() => void>;
}

interface KeepShell {
  /** Runs a named command; rejects with the command's error text. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Resolves to the function that ends the subscription. */
  listen<T>(event: string, handler: (event: KeepShellEvent<T>) => void): Promise<() => void>;
  currentWindow(): KeepShellWindow;
  currentWebview(): KeepShellWebview;
  plugin(name: string, operation: string, args: Record<string, unknown>): Promise<unknown>;
}

interface Window {
  keepShell: KeepShell;
}

interface ImportMetaEnv {
  readonly VITE_KEEP_DEFAULT_SERVER?: string;
  readonly VITE_KEEP_DEFAULT_USER?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
