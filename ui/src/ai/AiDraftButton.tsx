// The commit box's AI button: drafts a commit message from the ticked files.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import "./ai.css";

export function AiDraftButton({
  drafting,
  nothingTicked,
  onDraft,
}: {
  drafting: boolean;
  nothingTicked: boolean;
  onDraft: () => void;
}) {
  return (
    <button
      className="aibtn"
      data-testid="ai-draft"
      title={translate("Draft a commit message with AI from the selected files")}
      disabled={drafting || nothingTicked}
      onClick={onDraft}
    >
      {drafting ? <span className="spin">{Icon.spinner}</span> : Icon.spark}
    </button>
  );
}
