// A running or finished build, minimised to the lower right corner.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { buildStateClass } from "./build-rules";
import { BuildStateIcon } from "./BuildStateIcon";
import "./build.css";

export interface BuildChipProps {
  building: boolean;
  ok: boolean | null;
  onExpand: () => void;
  onClose: () => void;
}

export function BuildChip({ building, ok, onExpand, onClose }: BuildChipProps) {
  const state = buildStateClass(building, ok);
  const text = building
    ? translate("Building…")
    : ok === true
      ? translate("Build succeeded")
      : translate("Build failed");
  return (
    <div
      className={state ? `buildchip ${state}` : "buildchip"}
      data-testid="build-chip"
      title={translate("Expand")}
      onClick={onExpand}
    >
      <span className="bc-ic">
        <BuildStateIcon building={building} ok={ok} idle="✗" />
      </span>
      <span className="bc-t">{text}</span>
      <button
        className="bc-x"
        data-testid="build-chip-close"
        title={translate("Close")}
        onClick={(event) => {
          event.stopPropagation();
          onClose();
        }}
      >
        {Icon.cross}
      </button>
    </div>
  );
}
