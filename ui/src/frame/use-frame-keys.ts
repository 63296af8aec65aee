// The main window's one key-down listener; it always acts on the current handlers.
import { useEffect, useRef } from "react";
import { frameKeyAction, isTyping, type FrameKeyAction } from "./frame-keys";

export function useFrameKeys(handlers: Record<FrameKeyAction, () => void>): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const listener = (event: KeyboardEvent) => {
      const hit = frameKeyAction({
        code: event.code,
        ctrl: event.ctrlKey || event.metaKey,
        typing: isTyping(event.target),
      });
      if (!hit) return;
      event.preventDefault();
      if (hit.action) latest.current[hit.action]();
    };
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, []);
}
