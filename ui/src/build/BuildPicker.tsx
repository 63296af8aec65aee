// Picks the configuration of a build of the working folder's solution.
import { Icon } from "../icons";
import { translate } from "../translate";
import { useEscape } from "../use-escape";
import { BUILD_CONFIGS } from "./build-rules";
import "./build.css";

export interface BuildPickerProps {
  onPick: (config: string) => void;
  onClose: () => void;
}

export function BuildPicker({ onPick, onClose }: BuildPickerProps) {
  useEscape(onClose);
  return (
    <div className="modal-back" onClick={onClose}>
      <div
        className="picker"
        data-testid="build-picker"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="picker-head">
          {Icon.hammer}
          <h3>{translate("Build configuration")}</h3>
          <button className="x" title={translate("Close")} onClick={onClose}>
            {Icon.cross}
          </button>
        </div>
        <div className="picker-list">
          {BUILD_CONFIGS.map(({ config, description }) => (
            <button
              key={config}
              className="picker-item"
              data-testid="build-config"
              data-config={config}
              onClick={() => onPick(config)}
            >
              <span className="pi-ic">{Icon.hammer}</span>
              <span className="pi-body">
                <span className="pi-name">{config} · Win64</span>
                <span className="pi-sub">{translate(description)}</span>
              </span>
            </button>
          ))}
        </div>
        <div className="picker-foot">{translate("Builds via MSBuild → UnrealBuildTool")}</div>
      </div>
    </div>
  );
}
