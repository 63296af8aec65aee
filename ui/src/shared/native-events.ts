// Event subscriptions and window control through the shell.
import type { BuildLogEvent, P4LogEvent, P4TransferEvent } from "./file-record";

export interface NativeEvents {
  "p4-log": P4LogEvent;
  "p4-transfer": P4TransferEvent;
  "build-log": BuildLogEvent;
}

/**
 * Ties an asynchronous subscription to a component's life: the returned function ends it,
 * also when it is called before the shell has confirmed the subscription.
 */
export function holdSubscription(request: Promise<() => void>): () => void {
  let ended = false;
  let unlisten: (() => void) | null = null;
  request.then(
    (end) => {
      if (ended) end();
      else unlisten = end;
    },
    () => undefined,
  );
  return () => {
    ended = true;
    if (unlisten) {
      unlisten();
      unlisten = null;
    }
  };
}

// The handler stops running at once when the subscription ends, even before the shell confirms.
function subscribe<T>(
  start: (handler: (event: KeepShellEvent<T>) => void) => Promise<() => void>,
  handler: (payload: T) => void,
): () => void {
  let live = true;
  const end = holdSubscription(
    start((event) => {
      if (live) handler(event.payload);
    }),
  );
  return () => {
    live = false;
    end();
  };
}

/** Subscribes to a native event; the handler gets the payload. Returns the end function. */
export function listenNative<E extends keyof NativeEvents>(
  event: E,
  handler: (payload: NativeEvents[E]) => void,
): () => void {
  return subscribe((h) => window.keepShell.listen<NativeEvents[E]>(event, h), handler);
}

/** Subscribes to files dragged over and dropped on the window. */
export function listenDragDrop(handler: (payload: KeepShellDragDropPayload) => void): () => void {
  return subscribe((h) => window.keepShell.currentWebview().onDragDropEvent(h), handler);
}

export const nativeWindow = {
  minimize: () => window.keepShell.currentWindow().minimize(),
  toggleMaximize: () => window.keepShell.currentWindow().toggleMaximize(),
  close: () => window.keepShell.currentWindow().close(),
};
