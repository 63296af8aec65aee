// The backdrop and card of a small dialog: a press on the backdrop or Escape closes it, and Tab
// stays among its own controls.
import { useRef, type ReactNode } from "react";
import { useEscape } from "./use-escape";
import { useFocusTrap } from "./use-focus-trap";

export interface ModalFrameProps {
  testId: string;
  cardClass: string;
  onClose: () => void;
  children: ReactNode;
}

export function ModalFrame({ testId, cardClass, onClose, children }: ModalFrameProps) {
  const card = useRef<HTMLDivElement>(null);
  useFocusTrap(card);
  useEscape(onClose);
  return (
    <div className="modal-back" data-testid={testId} onClick={onClose}>
      <div
        ref={card}
        className={cardClass}
        role="dialog"
        aria-modal="true"
        onClick={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}
