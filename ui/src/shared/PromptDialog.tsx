// Asks for a text of several lines; Ctrl+Enter saves, Escape cancels.
import { useEffect, useRef, useState } from "react";
import { useEscape } from "./use-escape";
import { useFocusTrap } from "./use-focus-trap";
import { translate } from "./translate";

export interface PromptDialogProps {
  title: string;
  label: string;
  value: string;
  onSave: (text: string) => void;
  onClose: () => void;
}

export function PromptDialog({ title, label, value, onSave, onClose }: PromptDialogProps) {
  const [text, setText] = useState(value);
  const input = useRef<HTMLTextAreaElement>(null);
  const card = useRef<HTMLDivElement>(null);
  useFocusTrap(card);
  useEffect(() => input.current?.focus(), []);
  useEscape(onClose);

  const latest = useRef({ text, onSave });
  latest.current = { text, onSave };
  useEffect(() => {
    // Matched by the physical key, so it works with any keyboard layout.
    const listener = (event: KeyboardEvent) => {
      const enter = event.code === "Enter" || event.code === "NumpadEnter";
      if (enter && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        latest.current.onSave(latest.current.text);
      }
    };
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, []);

  return (
    <div className="modal-back" data-testid="prompt-dialog" onClick={onClose}>
      <div
        ref={card}
        className="modal-card prompt"
        role="dialog"
        aria-modal="true"
        onClick={(event) => event.stopPropagation()}
      >
        <h2>{title}</h2>
        <div className="prompt-label">{label}</div>
        <textarea
          ref={input}
          className="prompt-input"
          data-testid="prompt-input"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <div className="modal-actions">
          <button className="mbtn ghost" data-testid="prompt-cancel" onClick={onClose}>
            {translate("Cancel")}
          </button>
          <button className="mbtn primary" data-testid="prompt-save" onClick={() => onSave(text)}>
            {translate("Save")}
          </button>
        </div>
      </div>
    </div>
  );
}
