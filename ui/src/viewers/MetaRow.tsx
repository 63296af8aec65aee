// One label-and-value cell of the strip under a viewer.
import type { ReactNode } from "react";

export function MetaRow({ k, v, acc }: { k: string; v: ReactNode; acc?: boolean }) {
  return (
    <div className="mi">
      <div className="k">{k}</div>
      <div className={acc ? "v acc" : "v"}>{v}</div>
    </div>
  );
}
