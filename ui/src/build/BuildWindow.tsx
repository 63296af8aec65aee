// The build's output as it streams in; only its own buttons act.
import { Icon, line } from "../shared/icons";
import { translate } from "../shared/translate";
import { useStickToBottom } from "../dock/use-stick-to-bottom";
import { buildLineClass, buildStateClass, solutionFileName } from "./build-rules";
import { BuildStateIcon } from "./BuildStateIcon";
import "./build.css";

const minusIcon = line(<path d="M6 12h12" />, 2);

export interface BuildWindowProps {
  lines: string[];
  building: boolean;
  ok: boolean | null;
  sln: string;
  onMinimize: () => void;
  onClose: () => void;
}

function title(building: boolean, ok: boolean | null): string {
  if (building) return translate("Building…");
  if (ok === true) return translate("Build succeeded");
  if (ok === false) return translate("Build failed");
  return translate("Build");
}

export function BuildWindow({ lines, building, ok, sln, onMinimize, onClose }: BuildWindowProps) {
  const body = useStickToBottom<HTMLDivElement>(lines);
  const state = buildStateClass(building, ok);
  return (
    <div className="modal-back">
      <div className="build" data-testid="build-window">
        <div className="build-head">
          <span className={state ? `build-ic ${state}` : "build-ic"}>
            <BuildStateIcon building={building} ok={ok} idle={Icon.hammer} />
          </span>
          <div className="build-ttl">
            <b data-testid="build-title">{title(building, ok)}</b>
            <span className="build-sln">{solutionFileName(sln)}</span>
          </div>
          <button
            className="build-x"
            data-testid="build-minimize"
            title={translate("Minimize")}
            onClick={onMinimize}
          >
            {minusIcon}
          </button>
          <button
            className="build-x"
            data-testid="build-close"
            title={building ? translate("Building…") : translate("Close")}
            disabled={building}
            onClick={onClose}
          >
            {Icon.cross}
          </button>
        </div>
        <div className="build-body" ref={body}>
          {building && lines.length === 0 && (
            <div className="build-ln">{translate("Starting MSBuild…")}</div>
          )}
          {lines.map((line, index) => {
            const colour = buildLineClass(line);
            return (
              <div
                key={index}
                className={colour ? `build-ln ${colour}` : "build-ln"}
                data-testid="build-line"
              >
                {line}
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
