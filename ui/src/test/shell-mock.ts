// A stand-in for the shell's page interface: records every call and answers from a script.
import { vi } from "vitest";

export interface ShellCall {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (event: KeepShellEvent<unknown>) => void;
type Answer = (args: Record<string, unknown>) => Promise<unknown>;

export interface ShellMock {
  calls: ShellCall[];
  /** Sets how a command answers; unscripted commands answer null. */
  answer(command: string, answer: Answer): void;
  /** Sends an event to every live listener. */
  emit(event: string, payload: unknown): void;
  listeners: Map<string, Set<Handler>>;
  window: {
    minimize: () => Promise<void>;
    toggleMaximize: () => Promise<void>;
    close: () => Promise<void>;
  };
}

export function installShellMock(): ShellMock {
  const answers = new Map<string, Answer>();
  const listeners = new Map<string, Set<Handler>>();
  const windowOps = {
    label: "main" as const,
    minimize: vi.fn(() => Promise.resolve()),
    toggleMaximize: vi.fn(() => Promise.resolve()),
    close: vi.fn(() => Promise.resolve()),
    startDragging: vi.fn(() => Promise.resolve()),
  };
  const mock: ShellMock = {
    calls: [],
    answer: (command, answer) => answers.set(command, answer),
    emit: (event, payload) =>
      listeners.get(event)?.forEach((handler) => handler({ event, payload })),
    listeners,
    window: windowOps,
  };
  const listen = (event: string, handler: Handler) => {
    const set = listeners.get(event) ?? new Set();
    listeners.set(event, set);
    set.add(handler);
    return Promise.resolve(() => set.delete(handler));
  };
  // The page calls no shell operation yet: each one answers null.
  const operation = () => Promise.resolve(null);
  window.keepShell = {
    invoke: (command, args = {}) => {
      mock.calls.push({ command, args });
      return answers.get(command)?.(args) ?? Promise.resolve(null);
    },
    // Answers as text with no digest, as the shell does for small answers.
    invokeText: async (command, args = {}) => {
      mock.calls.push({ command, args });
      return { text: JSON.stringify((await answers.get(command)?.(args)) ?? null) };
    },
    listen: listen as KeepShell["listen"],
    shell: operation,
    currentWindow: () => windowOps,
    currentWebview: () => ({
      label: "main",
      onDragDropEvent: (handler) => listen("drag-drop", handler as Handler),
    }),
    dragRegionAttribute: "data-keep-drag-region",
    opener: { openUrl: operation, openPath: operation },
    dialog: { message: operation, open: operation, save: operation },
    process: { exit: operation, restart: operation },
    updater: {
      check: operation,
      download: operation,
      install: operation,
      downloadAndInstall: operation,
    },
  };
  return mock;
}

/** A promise settled by hand, for answers that arrive when the test says so. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Answers after the given time on the (fake) clock. */
export function after<T>(ms: number, value: T, fail = false): () => Promise<T> {
  return () =>
    new Promise<T>((resolve, reject) =>
      setTimeout(() => (fail ? reject(value) : resolve(value)), ms),
    );
}
