// Summary, description and the commit button at the bottom of the Changes tab.
import type { KeyboardEvent as ReactKeyboardEvent, ReactNode } from "react";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";

export interface CommitBoxProps {
  summary: string;
  body: string;
  onSummary: (text: string) => void;
  onBody: (text: string) => void;
  tickedCount: number;
  busy: boolean;
  onCommit: () => void;
  /** The AI draft button's place. */
  aiTool: ReactNode;
}

export function CommitBox(props: CommitBoxProps) {
  const commitOnCtrlEnter = (event: ReactKeyboardEvent) => {
    const enter = event.code === "Enter" || event.code === "NumpadEnter";
    if (enter && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      props.onCommit();
    }
  };
  const disabled = props.busy || props.summary.trim() === "" || props.tickedCount === 0;
  return (
    <div className="commit">
      <div className="commit-row">
        <input
          className="inp commit-summary"
          data-testid="commit-summary"
          placeholder={translate("Summary: what changed…")}
          value={props.summary}
          onChange={(event) => props.onSummary(event.target.value)}
          onKeyDown={commitOnCtrlEnter}
        />
        {props.aiTool}
      </div>
      <textarea
        className="inp commit-body"
        data-testid="commit-description"
        placeholder={translate("Description (optional)…")}
        value={props.body}
        onChange={(event) => props.onBody(event.target.value)}
        onKeyDown={commitOnCtrlEnter}
      />
      <button
        className="commit-btn"
        data-testid="commit-button"
        disabled={disabled}
        onClick={props.onCommit}
      >
        {Icon.check}
        <span>
          {translate("Commit changelist")}{" "}
          <b>{translate("· {n} files", { n: props.tickedCount })}</b>
        </span>
      </button>
      <div className="commit-hint">
        {translate("Commit = local (revertable). Send to the server — Submit, top-right.")}
      </div>
    </div>
  );
}
