// The files that need resolving after a sync, resolved one by one or all at once.
import { field, type FileRecord } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";
import { PickerFrame } from "./PickerFrame";

export type ResolveMode = "am" | "at" | "ay";

export interface ResolveDialogProps {
  files: FileRecord[];
  onResolve: (mode: ResolveMode, depot: string) => void;
  onClose: () => void;
}

/**
 * The name a conflict is shown and resolved by: its depot path, else its local path (a real
 * server's list names conflicts by local path only). Never empty text, which would resolve every file.
 */
export function conflictPath(record: FileRecord): string {
  return field(record, "depotFile") || field(record, "clientFile");
}

const ALL: [ResolveMode, string, boolean][] = [
  ["am", "Auto-merge all", true],
  ["at", "Accept theirs (all)", false],
  ["ay", "Accept yours (all)", false],
];

const ONE: [ResolveMode, string, string][] = [
  ["am", "Merge", "Auto-merge"],
  ["at", "Theirs", "Accept theirs"],
  ["ay", "Yours", "Accept yours"],
];

export function ResolveDialog({ files, onResolve, onClose }: ResolveDialogProps) {
  const conflicts = files.map(conflictPath).filter((path) => path !== "");
  return (
    <PickerFrame
      testId="resolve-dialog"
      panelClass="picker wide"
      icon={Icon.hex}
      title={translate("Resolve conflicts")}
      sub={`${conflicts.length} file(s)`}
      onClose={onClose}
    >
      <div className="rslv-bar">
        {ALL.map(([mode, label, primary]) => (
          <button
            key={mode}
            className={primary ? "mbtn primary" : "mbtn ghost"}
            data-testid={`resolve-all-${mode}`}
            onClick={() => onResolve(mode, "")}
          >
            {translate(label)}
          </button>
        ))}
      </div>
      <div className="picker-list" data-testid="picker-list">
        {conflicts.length === 0 ? (
          <div className="empty">{translate("Nothing to resolve.")}</div>
        ) : (
          conflicts.map((path) => {
            const { name, dir } = splitPath(path);
            return (
              <div key={path} className="picker-item" data-testid="resolve-row" data-depot={path}>
                <div className="pi-body">
                  <div className="pi-name">{name}</div>
                  <div className="pi-sub">{dir}</div>
                </div>
                {ONE.map(([mode, label, tip]) => (
                  <button
                    key={mode}
                    className="rslv-act"
                    title={translate(tip)}
                    data-testid={`resolve-${mode}`}
                    onClick={() => onResolve(mode, path)}
                  >
                    {translate(label)}
                  </button>
                ))}
              </div>
            );
          })
        )}
      </div>
    </PickerFrame>
  );
}
