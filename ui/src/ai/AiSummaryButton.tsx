// The file view's AI button: asks for a summary of the shown text file.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import "./ai.css";

export function AiSummaryButton({
  loading,
  onExplain,
}: {
  loading: boolean;
  onExplain: () => void;
}) {
  return (
    <button
      className="gbtn ai"
      data-testid="ai-summary"
      title={translate("AI summary — what this file does")}
      disabled={loading}
      onClick={onExplain}
    >
      {loading ? <span className="spin">{Icon.spinner}</span> : Icon.spark}
    </button>
  );
}
