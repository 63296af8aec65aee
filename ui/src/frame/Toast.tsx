// The message at the bottom of the window; an error in the error colour.
import type { ToastState } from "./use-toast";

export function Toast({ toast }: { toast: ToastState }) {
  return (
    <div className={toast.err ? "toast err" : "toast"} data-testid="toast" role="status">
      {toast.text}
    </div>
  );
}
