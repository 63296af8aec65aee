// The right-hand pane for one file: its header and tools, then the viewer that suits its kind.
import "./viewers.css";
import { failureText } from "../shared/failure-text";
import { fileKind, isTextFile } from "../shared/file-kind";
import type { FileRecord } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { statusGlyph } from "../frame/status-glyph";
import { translate } from "../shared/translate";
import { AiSummaryButton } from "../ai/AiSummaryButton";
import { ExplainStrip } from "../ai/ExplainStrip";
import { useFileSummary } from "../ai/use-file-summary";
import { AssetView } from "./AssetView";
import { CodeView } from "./CodeView";
import { ImageView } from "./ImageView";
import { LazyModelViewer } from "./LazyModelViewer";

export interface FileViewProps {
  file: FileRecord | null;
  onRevert?: (file: FileRecord) => void;
  onFlash: (text: string, error?: boolean) => void;
  editorId: string;
  editorName: string;
  onBlame?: (spec: string, name: string) => void;
  onDiffPrev?: (file: FileRecord) => void;
  uproject: string;
}

/** "#have → #rev" for a working file, "#rev" for a stored revision. */
export function revisionText(file: FileRecord): string {
  if (file._spec) return `#${file.rev || "?"}`;
  if (file.rev) return `#${file.haveRev || "?"} → #${file.rev}`;
  return "#?";
}

export function FileView(props: FileViewProps) {
  const { file, onFlash } = props;
  const summary = useFileSummary(file, onFlash);
  if (!file) {
    return (
      <div className="right" data-testid="file-view">
        <div className="nofile">
          {Icon.cube}
          <span>{translate("Select a file on the left")}</span>
        </div>
      </div>
    );
  }
  const depot = file.depotFile ?? "";
  const { name, dir } = splitPath(depot);
  const stored = Boolean(file._spec);
  const text = isTextFile(name);
  const glyph = statusGlyph(file.action);
  const meta = [file.action ?? "", revisionText(file)];
  if (file.type) meta.push(file.type);
  if (stored && file.change) meta.push(translate("in #{n}", { n: file.change }));
  const details = meta.join(" · ");

  const openInEditor = () =>
    NativeApi.openInEditor(depot, props.editorId).then(
      () => onFlash(translate("Opening in {editor}…", { editor: props.editorName })),
      (reason) => onFlash(failureText(reason), true),
    );

  return (
    <div className="right fview" data-testid="file-view" data-depot={depot}>
      <div className="diffhead">
        <div className="fv-name">
          <span className={`stat ${glyph.cls}`}>{glyph.ch}</span>
          <div className="ttl">
            <div className="fv-title" title={depot}>
              {name} <span className="fv-dir">— {dir}</span>
            </div>
            <div className="m" title={details}>
              {details}
            </div>
          </div>
        </div>
        <div className="tools">
          {text && <AiSummaryButton loading={summary.loading} onExplain={summary.explain} />}
          {text && (
            <button
              className="gbtn vsc"
              data-testid="open-in-editor"
              title={translate("Open in {editor}", { editor: props.editorName })}
              onClick={() => void openInEditor()}
            >
              {Icon.vscode}
            </button>
          )}
          {text && props.onBlame && (
            <button
              className="gbtn"
              data-testid="blame"
              title={translate("Blame — who changed each line")}
              onClick={() => props.onBlame?.(file._spec || depot, name)}
            >
              {Icon.people}
            </button>
          )}
          {stored && props.onDiffPrev && (
            <button
              className="gbtn"
              data-testid="diff-previous"
              title={translate("Diff against the previous revision")}
              onClick={() => props.onDiffPrev?.(file)}
            >
              {Icon.clock}
            </button>
          )}
          {!stored && props.onRevert && (
            <button
              className="gbtn"
              data-testid="file-revert"
              onClick={() => props.onRevert?.(file)}
            >
              {Icon.revert}
              <span>{translate("Revert")}</span>
            </button>
          )}
        </div>
      </div>
      <ExplainStrip summary={summary.summary} loading={summary.loading} onForget={summary.forget} />
      <FileViewer {...props} file={file} name={name} />
    </div>
  );
}

function FileViewer({
  file,
  name,
  uproject,
  onFlash,
}: FileViewProps & { file: FileRecord; name: string }) {
  const depot = file.depotFile ?? "";
  switch (fileKind(name)) {
    case "model":
      return <LazyModelViewer depot={depot} name={name} spec={file._spec} />;
    case "image":
      return <ImageView depot={depot} name={name} spec={file._spec} />;
    case "uasset":
      return <AssetView file={file} uproject={uproject} onFlash={onFlash} />;
    default:
      return <CodeView key={`${depot}#${file._spec ?? ""}`} file={file} onFlash={onFlash} />;
  }
}
