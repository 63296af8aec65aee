// Scrolls a body to its end whenever the given value changes, also when the user had scrolled up.
import { useLayoutEffect, useRef } from "react";

export function useStickToBottom<T extends HTMLElement>(change: unknown) {
  const body = useRef<T>(null);
  useLayoutEffect(() => {
    if (body.current) body.current.scrollTop = body.current.scrollHeight;
  }, [change]);
  return body;
}
