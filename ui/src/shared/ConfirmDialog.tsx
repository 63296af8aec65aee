// Asks before an operation that cannot be taken back from the page; answers true or false once.
import { useEffect, useRef } from "react";
import { Icon, line } from "./icons";
import { useEscape } from "./use-escape";
import { useFocusTrap } from "./use-focus-trap";
import { translate } from "./translate";

export interface ConfirmDialogProps {
  title: string;
  body: string;
  confirm: string;
  danger: boolean;
  onClose: (confirmed: boolean) => void;
}

const warning = line(
  <>
    <path d="M10.3 4.2 2.8 17.5A2 2 0 0 0 4.5 20.5h15a2 2 0 0 0 1.7-3L13.7 4.2a2 2 0 0 0-3.4 0z" />
    <path d="M12 9.5v4.5M12 17.3v.2" />
  </>,
);

export function ConfirmDialog({ title, body, confirm, danger, onClose }: ConfirmDialogProps) {
  const confirmButton = useRef<HTMLButtonElement>(null);
  const card = useRef<HTMLDivElement>(null);
  useFocusTrap(card);
  useEffect(() => confirmButton.current?.focus(), []);
  useEscape(() => onClose(false));
  return (
    <div className="modal-back" data-testid="confirm-dialog" onClick={() => onClose(false)}>
      <div
        ref={card}
        className="modal-card"
        role="alertdialog"
        aria-modal="true"
        onClick={(event) => event.stopPropagation()}
      >
        <div className={danger ? "modal-icon danger" : "modal-icon"}>
          {danger ? warning : Icon.arrow}
        </div>
        <h2>{title}</h2>
        <p>{body}</p>
        <div className="modal-actions">
          <button
            className="mbtn ghost"
            data-testid="confirm-cancel"
            onClick={() => onClose(false)}
          >
            {translate("Cancel")}
          </button>
          <button
            ref={confirmButton}
            className={danger ? "mbtn danger" : "mbtn primary"}
            data-testid="confirm-ok"
            onClick={() => onClose(true)}
          >
            {confirm}
          </button>
        </div>
      </div>
    </div>
  );
}
