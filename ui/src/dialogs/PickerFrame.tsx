// The frame of the list dialogs: a dimmed backdrop, a panel with its head and close button; the
// backdrop, the cross and Escape close it, clicks inside the panel do not.
import "./dialogs.css";
import type { ReactElement, ReactNode } from "react";
import { translate } from "../shared/translate";
import { useEscape } from "../shared/use-escape";

export interface PickerFrameProps {
  testId: string;
  panelClass: string;
  icon: ReactElement;
  title: string;
  sub: string;
  onClose: () => void;
  children: ReactNode;
}

export function PickerFrame({
  testId,
  panelClass,
  icon,
  title,
  sub,
  onClose,
  children,
}: PickerFrameProps) {
  useEscape(onClose);
  return (
    <div className="modal-back" data-testid={testId} onClick={onClose}>
      <div className={panelClass} role="dialog" onClick={(event) => event.stopPropagation()}>
        <div className="picker-head">
          {icon}
          <div className="ph-title">
            <div>{title}</div>
            <div className="ph-sub">{sub}</div>
          </div>
          <button
            className="x"
            title={translate("Close")}
            data-testid="dialog-close"
            onClick={onClose}
          >
            ×
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
