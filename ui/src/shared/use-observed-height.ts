// An element's height in page pixels, followed as it changes; `fallback` until it is measured.
import { useEffect, useState, type RefObject } from "react";

export function useObservedHeight(
  element: RefObject<HTMLElement | null>,
  fallback: number,
): number {
  const [height, setHeight] = useState(fallback);
  useEffect(() => {
    const observed = element.current;
    if (!observed || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setHeight(observed.clientHeight || fallback));
    observer.observe(observed);
    return () => observer.disconnect();
  }, [element, fallback]);
  return height;
}
