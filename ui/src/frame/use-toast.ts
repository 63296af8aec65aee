// The one toast of the main window: each toast's own timer clears whatever is shown when it ends.
import { useCallback, useEffect, useRef, useState } from "react";

export const TOAST_MS = 4500;

export interface ToastState {
  text: string;
  err: boolean;
}

export function useToast(): [ToastState | null, (text: string, error?: boolean) => void] {
  const [toast, setToast] = useState<ToastState | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const live = timers.current;
    return () => live.forEach(clearTimeout);
  }, []);
  const showToast = useCallback((text: string, error = false) => {
    setToast({ text, err: error });
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToast(null);
    }, TOAST_MS);
    timers.current.add(timer);
  }, []);
  return [toast, showToast];
}
