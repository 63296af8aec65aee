// Which action a key press of the main window asks for; keys go by physical code, so any layout works.

export type FrameKeyAction =
  | "log"
  | "terminal"
  | "refresh"
  | "rescan"
  | "getLatest"
  | "submitAll"
  | "build";

export interface KeyPress {
  code: string;
  ctrl: boolean;
  typing: boolean;
}

/** The action, and whether the web view's default is suppressed; null leaves the key alone. */
export function frameKeyAction(key: KeyPress): { action: FrameKeyAction | null } | null {
  if (key.ctrl && key.code === "KeyL") return { action: "log" };
  if (key.ctrl && key.code === "Backquote") return { action: "terminal" };
  // F5 never reloads the page, also while typing.
  if (key.code === "F5") return { action: key.typing ? null : "refresh" };
  if (key.typing || !key.ctrl) return null;
  const byCode: Record<string, FrameKeyAction> = {
    KeyR: "rescan",
    KeyG: "getLatest",
    KeyS: "submitAll",
    KeyB: "build",
  };
  const action = byCode[key.code];
  return action ? { action } : null;
}

export function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target.isContentEditable
  );
}
