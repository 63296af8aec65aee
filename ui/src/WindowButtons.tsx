// Minimise, maximise and close of the frameless window.
import type { ReactNode } from "react";
import { nativeWindow } from "./native-events";
import { translate } from "./translate";

function glyph(children: ReactNode) {
  return (
    <svg viewBox="0 0 12 12" fill="none" stroke="currentColor" strokeWidth="1.1" aria-hidden="true">
      {children}
    </svg>
  );
}

export function WindowButtons() {
  return (
    <div className="wctrls">
      <button
        className="wbtn"
        title={translate("Minimize")}
        data-testid="window-minimize"
        onClick={() => void nativeWindow.minimize()}
      >
        {glyph(<path d="M1 6h10" />)}
      </button>
      <button
        className="wbtn"
        title={translate("Maximize")}
        data-testid="window-maximize"
        onClick={() => void nativeWindow.toggleMaximize()}
      >
        {glyph(<rect x="1.5" y="1.5" width="9" height="9" />)}
      </button>
      <button
        className="wbtn close"
        title={translate("Close")}
        data-testid="window-close"
        onClick={() => void nativeWindow.close()}
      >
        {glyph(<path d="M1.5 1.5l9 9M10.5 1.5l-9 9" />)}
      </button>
    </div>
  );
}
