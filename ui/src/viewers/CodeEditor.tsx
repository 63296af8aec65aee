// Edits a working file's text in place: Save or Ctrl+S write it, Escape or Cancel leave (asking
// first when the text was changed, so edits are never lost to a stray key).
import { useEffect, useState, type KeyboardEvent } from "react";
import { ConfirmDialog } from "../shared/ConfirmDialog";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { confirmDiscardEdits, markUnsaved, type DiscardQuestion } from "./unsaved-edits";

export interface CodeEditorProps {
  name: string;
  original: string;
  buffer: string;
  saving: boolean;
  onBuffer: (text: string) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function CodeEditor({ name, original, buffer, saving, ...actions }: CodeEditorProps) {
  const changed = buffer !== original;
  const [question, setQuestion] = useState<{
    text: DiscardQuestion;
    answer: (yes: boolean) => void;
  } | null>(null);

  useEffect(() => (changed ? markUnsaved(name) : undefined), [changed, name]);

  const cancel = async () => {
    const leave = await confirmDiscardEdits(
      (text) => new Promise((answer) => setQuestion({ text, answer })),
    );
    setQuestion(null);
    if (leave) actions.onCancel();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Escape") {
      event.stopPropagation();
      void cancel();
    } else if (event.key === "s" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      if (changed && !saving) actions.onSave();
    } else if (event.key === "Tab") {
      event.preventDefault();
      const target = event.currentTarget;
      const start = target.selectionStart;
      actions.onBuffer(buffer.slice(0, start) + "\t" + buffer.slice(target.selectionEnd));
      requestAnimationFrame(() => target.setSelectionRange(start + 1, start + 1));
    }
  };

  return (
    <div className="right-body editing">
      <div className="codebar">
        <span className="cb-badge editing">{translate("Editing")}</span>
        <span className="cb-name">{name}</span>
        <div className="ce-actions">
          <button className="ce-btn" disabled={saving} onClick={() => void cancel()}>
            {translate("Cancel")}
          </button>
          <button
            className="ce-btn save"
            data-testid="code-save"
            disabled={saving || !changed}
            onClick={actions.onSave}
          >
            {saving && <span className="spin">{Icon.spinner}</span>}
            {translate("Save")}
          </button>
        </div>
      </div>
      <textarea
        className="code-edit"
        data-testid="code-editor"
        spellCheck={false}
        autoFocus
        value={buffer}
        onChange={(event) => actions.onBuffer(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {question && (
        <ConfirmDialog
          title={question.text.title}
          body={question.text.body}
          confirm={question.text.confirm}
          danger={question.text.danger}
          onClose={question.answer}
        />
      )}
    </div>
  );
}
