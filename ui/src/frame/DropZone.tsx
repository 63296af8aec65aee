// Shown while files are dragged over the window; the mouse passes through it.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";

export function DropZone() {
  return (
    <div className="dropzone" data-testid="drop-zone">
      <div className="dropbox">
        {Icon.upload}
        <span>{translate("Drop to add to Perforce")}</span>
      </div>
    </div>
  );
}
