// A finished unified diff between two revisions of a file.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { diffLineKind } from "../viewers/code-rules";
import { PickerFrame } from "./PickerFrame";

const LINE_CLASS = {
  add: "diff-line add",
  del: "diff-line del",
  hunk: "diff-line hunk",
  plain: "diff-line",
};

export function DiffDialog({
  title,
  text,
  onClose,
}: {
  title: string;
  text: string;
  onClose: () => void;
}) {
  return (
    <PickerFrame
      testId="diff-dialog"
      panelClass="picker wide blame"
      icon={Icon.clock}
      title={translate("Diff")}
      sub={title}
      onClose={onClose}
    >
      <div className="diff-body">
        {text.split("\n").map((line, index) => (
          <div key={index} className={LINE_CLASS[diffLineKind(line)]}>
            {line || " "}
          </div>
        ))}
      </div>
    </PickerFrame>
  );
}
