// Picks the configuration of a build of the working folder's solution.
import { PickerFrame } from "../dialogs/PickerFrame";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { BUILD_CONFIGS } from "./build-rules";
import "./build.css";

export interface BuildPickerProps {
  onPick: (config: string) => void;
  onClose: () => void;
}

export function BuildPicker({ onPick, onClose }: BuildPickerProps) {
  return (
    <PickerFrame
      testId="build-picker"
      panelClass="picker"
      icon={Icon.hammer}
      title={translate("Build configuration")}
      sub=""
      onClose={onClose}
    >
      <div className="picker-list" data-testid="picker-list">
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
    </PickerFrame>
  );
}
