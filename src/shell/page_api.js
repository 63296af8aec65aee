// window.keepShell: the page's one entry to the native side, injected before any page script runs.
(() => {
  "use strict";
  const channel = "ipc://localhost";
  const dragDropEvent = "keep://drag-drop";
  const updaterDownloadEvent = "keep://updater-download";
  const dragRegionAttribute = "data-keep-drag-region";
  // Known to this frame only: the shell answers no call without it.
  const token = "__KEEP_CHANNEL_TOKEN__";

  // Taken before any page script runs, so nothing the page changes later sees a call.
  const handler = window.webkit.messageHandlers.keep;
  const postMessage = handler.postMessage;
  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const fetchBytes = window.fetch.bind(window);

  // The last large JSON value of each command, while the page still holds it: an answer with the
  // same digest is not sent again, so a refresh that changed nothing makes no new copy of a list.
  const held = new Map();
  const WeakRefOf = window.WeakRef;

  // A large JSON answer is handed over whole, as one string, by the shell's extension in the web
  // process before the reply names it: the text waits here under the name of its call, which is
  // unique to this page. Calls are named only while they wait, so nothing else is kept.
  const handedOver = new Map();
  const callPrefix = Array.from(window.crypto.getRandomValues(new Uint32Array(4)), (word) =>
    word.toString(16),
  ).join("-");
  let calls = 0;
  function takeAnswer(callName, text) {
    if (handedOver.get(callName) !== null || typeof text !== "string") return false;
    handedOver.set(callName, text);
    return true;
  }
  Object.defineProperty(window, "__keepShellAnswer", { value: takeAnswer });

  const fetched = async (id) => {
    const response = await fetchBytes(channel + "/bytes/" + id, { method: "POST" });
    if (!response.ok) throw await response.text();
    return response;
  };

  // One script message per call; a rejected call rejects with the native text as a plain string.
  // The text of a large JSON answer is taken as handed over, or fetched from the channel once the
  // answer names it; so are raw bytes, by the caller.
  async function exchange(kind, group, name, args, heldDigest) {
    const callName = kind === "cmd" ? `${callPrefix}-${(calls += 1)}` : undefined;
    if (callName !== undefined) handedOver.set(callName, null);
    try {
      const message = stringify({
        token,
        kind,
        group,
        name,
        args: args ?? {},
        held: heldDigest,
        call: callName,
      });
      const answer = parse(await apply(postMessage, handler, [message]));
      if ("error" in answer) throw answer.error;
      if (!("digest" in answer)) return answer;
      const text =
        "handed" in answer ? handedOver.get(callName) : await (await fetched(answer.json)).text();
      return { text, digest: answer.digest };
    } finally {
      handedOver.delete(callName);
    }
  }

  async function call(kind, group, name, args) {
    const kept = kind === "cmd" ? held.get(name) : undefined;
    const keptValue = kept?.value.deref();
    const answer = await exchange(
      kind,
      group,
      name,
      args,
      keptValue === undefined ? undefined : kept.digest,
    );
    if ("held" in answer) return keptValue;
    if ("bytes" in answer) return (await fetched(answer.bytes)).arrayBuffer();
    if (!("text" in answer)) return answer.value;
    const value = parse(answer.text);
    if (typeof value === "object" && value !== null) {
      held.set(name, { digest: answer.digest, value: new WeakRefOf(value) });
    }
    return value;
  }

  // A command's JSON answer as text, for a caller that reads it off the page's thread and keeps
  // only what it makes of it: { text, digest } (a digest for a large answer only), or
  // { held: true } when `heldDigest` is the digest of the answer, unchanged since.
  async function invokeText(command, args, heldDigest) {
    const answer = await exchange("cmd", undefined, command, args, heldDigest);
    if ("held" in answer) return { held: true };
    if ("bytes" in answer) {
      await fetched(answer.bytes);
      throw "Not a JSON answer";
    }
    if ("text" in answer) return { text: answer.text, digest: answer.digest };
    return { text: stringify(answer.value ?? null) };
  }

  const invoke = (command, args) => call("cmd", undefined, command, args);
  const shell = (group, operation, args) => call("op", group, operation, args);

  const listeners = new Map();

  async function listen(event, handler) {
    await shell("event", "listen", { event });
    const entry = { handler };
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(entry);
    let listening = true;
    return () => {
      if (!listening) return;
      listening = false;
      listeners.get(event).delete(entry);
      shell("event", "unlisten", { event }).catch(() => {});
    };
  }

  // Called by the shell with the event name and its payload as JSON text.
  function emit(event, payloadText) {
    const entries = listeners.get(event);
    if (!entries || entries.size === 0) return;
    const payload = JSON.parse(payloadText);
    for (const entry of [...entries]) {
      try {
        entry.handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }
  Object.defineProperty(window, "__keepShellEmit", { value: emit });

  // The events of one download reach `onEvent` ({event: "Started" | "Progress" | "Finished", data})
  // until the call settles.
  async function downloadAndInstall(onEvent) {
    const unlisten = onEvent
      ? await listen(updaterDownloadEvent, ({ payload }) => onEvent(payload))
      : () => {};
    try {
      return await shell("updater", "download-and-install");
    } finally {
      unlisten();
    }
  }

  const mainWindow = Object.freeze({
    label: "main",
    minimize: () => shell("window", "minimize"),
    toggleMaximize: () => shell("window", "toggle-maximize"),
    close: () => shell("window", "close"),
    startDragging: () => shell("window", "start-dragging"),
  });
  const mainWebview = Object.freeze({
    label: "main",
    onDragDropEvent: (handler) => listen(dragDropEvent, handler),
  });

  // A primary press on an element that itself carries the marker moves the window once the pointer
  // travels a few pixels with the button held; a double click toggles maximise. Starting the move
  // only then keeps the second click of a double click with the page. Children of a marked element
  // keep their own behaviour.
  const dragThreshold = 4;
  let pressed = null;
  document.addEventListener("mousedown", (event) => {
    const target = event.target;
    pressed = null;
    if (event.button !== 0 || !(target instanceof Element)) return;
    if (!target.hasAttribute(dragRegionAttribute)) return;
    event.preventDefault();
    if (event.detail === 2) {
      shell("window", "toggle-maximize").catch(() => {});
    } else {
      pressed = { x: event.screenX, y: event.screenY };
    }
  });
  document.addEventListener("mousemove", (event) => {
    if (!pressed) return;
    if ((event.buttons & 1) === 0) {
      pressed = null;
      return;
    }
    const travel = Math.abs(event.screenX - pressed.x) + Math.abs(event.screenY - pressed.y);
    if (travel < dragThreshold) return;
    pressed = null;
    shell("window", "start-dragging").catch(() => {});
  });
  document.addEventListener("mouseup", () => {
    pressed = null;
  });

  Object.defineProperty(window, "keepShell", {
    value: Object.freeze({
      invoke,
      invokeText,
      listen,
      shell,
      currentWindow: () => mainWindow,
      currentWebview: () => mainWebview,
      dragRegionAttribute,
      opener: Object.freeze({
        openUrl: (url) => shell("opener", "open-url", { url }),
        openPath: (path) => shell("opener", "open-path", { path }),
      }),
      dialog: Object.freeze({
        message: (message, options) => shell("dialog", "message", { ...options, message }),
        open: (options) => shell("dialog", "open", options),
        save: (options) => shell("dialog", "save", options),
      }),
      process: Object.freeze({
        exit: (code) => shell("process", "exit", { code: code ?? 0 }),
        restart: () => shell("process", "restart"),
      }),
      updater: Object.freeze({
        check: () => shell("updater", "check"),
        download: () => shell("updater", "download"),
        install: () => shell("updater", "install"),
        downloadAndInstall,
      }),
    }),
  });
})();
