// Asks for a text of several lines; Ctrl+Enter saves, Escape cancels.
import { useEffect, useRef, useState } from "react";
import { ModalFrame } from "./ModalFrame";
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
  useEffect(() => input.current?.focus(), []);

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
    <ModalFrame testId="prompt-dialog" cardClass="modal-card prompt" onClose={onClose}>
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
    </ModalFrame>
  );
}
