// The strip under the file view's tools: the AI summary of the file, or its progress.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import "./ai.css";

export interface ExplainStripProps {
  summary: string | undefined;
  loading: boolean;
  onForget: () => void;
}

export function ExplainStrip({ summary, loading, onForget }: ExplainStripProps) {
  if (!loading && summary === undefined) return null;
  return (
    <div className="explain" data-testid="ai-summary-strip">
      <span className="explain-ic">{Icon.spark}</span>
      {loading ? (
        <span className="explain-load">
          <span className="spin">{Icon.spinner}</span> {translate("Reading the code…")}
        </span>
      ) : (
        <>
          <span className="explain-body" data-testid="ai-summary-text">
            {summary}
          </span>
          <button
            className="explain-x"
            data-testid="ai-summary-forget"
            title={translate("Dismiss")}
            onClick={onForget}
          >
            {Icon.cross}
          </button>
        </>
      )}
    </div>
  );
}
