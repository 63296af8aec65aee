// Scrolls a body to its end whenever one of the given values changes, also when the user had
// scrolled up; other renders leave the scroll position alone.
import { useLayoutEffect, useRef } from "react";

export function useStickToBottom<T extends HTMLElement>(change: unknown, alsoChange?: unknown) {
  const body = useRef<T>(null);
  useLayoutEffect(() => {
    if (body.current) body.current.scrollTop = body.current.scrollHeight;
  }, [change, alsoChange]);
  return body;
}
