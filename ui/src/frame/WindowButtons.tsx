// Minimise, maximise and close of the frameless window.
import type { ReactNode } from "react";
import { nativeWindow } from "../shared/native-events";
import { translate } from "../shared/translate";

const BUTTONS: { tooltip: string; id: string; glyph: ReactNode; act: () => Promise<void> }[] = [
  { tooltip: "Minimize", id: "minimize", glyph: <path d="M1 6h10" />, act: nativeWindow.minimize },
  {
    tooltip: "Maximize",
    id: "maximize",
    glyph: <rect x="1.5" y="1.5" width="9" height="9" />,
    act: nativeWindow.toggleMaximize,
  },
  {
    tooltip: "Close",
    id: "close",
    glyph: <path d="M1.5 1.5l9 9M10.5 1.5l-9 9" />,
    act: nativeWindow.close,
  },
];

export function WindowButtons() {
  return (
    <div className="wctrls">
      {BUTTONS.map(({ tooltip, id, glyph, act }) => (
        <button
          key={id}
          className={id === "close" ? "wbtn close" : "wbtn"}
          title={translate(tooltip)}
          data-testid={`window-${id}`}
          onClick={() => void act()}
        >
          <svg
            viewBox="0 0 12 12"
            fill="none"
            stroke="currentColor"
            strokeWidth="1.1"
            aria-hidden="true"
          >
            {glyph}
          </svg>
        </button>
      ))}
    </div>
  );
}
