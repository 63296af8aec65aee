// A file as text: the working diff of a file opened for edit, or the highlighted text; working files
// that are UTF-8 throughout can be edited in place and saved back.
import "./viewers.css";
import { useEffect, useState } from "react";
import { failureText } from "../shared/failure-text";
import type { FileRecord } from "../shared/file-record";
import { line } from "../shared/icons";
import { NativeApi, readRecordBytes } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";
import { CodeEditor } from "./CodeEditor";
import {
  CODE_LANGUAGE_NAMES,
  PREVIEW_LIMIT,
  decodeText,
  editableText,
  hasHunk,
  highlightLanguage,
  isBinary,
  lineCount,
  textToSave,
  type DecodedText,
} from "./code-rules";
import { CodeText } from "./CodeText";
import { DiffRows } from "./DiffRows";

// How the native side answers a save whose workspace copy is gone.
const FILE_NOT_FOUND = "File not found:";

const pencil = line(<path d="M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4" />);

export interface CodeViewProps {
  file: FileRecord;
  onFlash: (text: string, error?: boolean) => void;
}

type Content =
  | { state: "loading" }
  | { state: "binary" }
  | { state: "failed"; error: string }
  | { state: "too-large" }
  | { state: "text"; decoded: DecodedText };

export function CodeView({ file, onFlash }: CodeViewProps) {
  const depot = file.depotFile ?? "";
  const spec = file._spec;
  const stored = Boolean(spec);
  const name = splitPath(depot).name;
  const action = (file.action ?? "").toLowerCase();
  const [diff, setDiff] = useState<string | null>(null);
  const [content, setContent] = useState<Content>({ state: "loading" });
  const [buffer, setBuffer] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // The last save found no workspace copy: the file was deleted on disk.
  const [missing, setMissing] = useState(false);
  const [reloads, setReloads] = useState(0);

  useEffect(() => {
    let current = true;
    setDiff(null);
    setContent({ state: "loading" });
    setBuffer(null);
    setMissing(false);
    if (!stored) {
      NativeApi.diff(depot).then(
        (text) => current && setDiff(text ?? ""),
        () => current && setDiff(""),
      );
    }
    readRecordBytes({ depotFile: depot, _spec: spec }).then(
      (answer) => current && setContent(contentOf(new Uint8Array(answer ?? new ArrayBuffer(0)))),
      (reason) => current && setContent({ state: "failed", error: failureText(reason) }),
    );
    return () => {
      current = false;
    };
  }, [depot, spec, stored, reloads]);

  const decoded = content.state === "text" ? content.decoded : null;
  const editable = !stored && decoded !== null && decoded.lossless;
  const original = decoded ? editableText(decoded) : "";

  // A failed save keeps the editor and its text; a file deleted on disk is written back only when
  // the user chooses to.
  const save = async (restore = false) => {
    if (buffer === null || !decoded) return;
    setSaving(true);
    try {
      await NativeApi.writeDepot(depot, textToSave(buffer, decoded), restore);
      setContent({ state: "text", decoded: { ...decoded, text: buffer } });
      setBuffer(null);
      setMissing(false);
      onFlash(translate("Saved {name}", { name }));
      setReloads((count) => count + 1);
    } catch (reason) {
      const text = failureText(reason);
      if (text.startsWith(FILE_NOT_FOUND)) setMissing(true);
      else onFlash(text, true);
    } finally {
      setSaving(false);
    }
  };

  if (buffer !== null && decoded) {
    return (
      <div className="right-body" data-testid="code-view">
        {missing && (
          <div className="netbar off" data-testid="save-missing">
            <span>
              {translate("{name} is no longer in the workspace: it was deleted on disk.", {
                name,
              })}
            </span>
            <button
              className="netbar-btn"
              data-testid="write-back"
              disabled={saving}
              onClick={() => void save(true)}
            >
              {translate("Write it back")}
            </button>
          </div>
        )}
        <CodeEditor
          name={name}
          original={original}
          buffer={buffer}
          saving={saving}
          onBuffer={setBuffer}
          onCancel={() => {
            setBuffer(null);
            setMissing(false);
          }}
          onSave={() => void save()}
        />
      </div>
    );
  }
  const editButton = editable && (
    <button className="ce-btn" data-testid="code-edit" onClick={() => setBuffer(original)}>
      {pencil}
      {translate("Edit")}
    </button>
  );
  let body;
  if (content.state === "binary") {
    body = <div className="viewer-msg">{translate("Binary file — no code preview.")}</div>;
  } else if (content.state === "failed") {
    body = <div className="viewer-msg err">{content.error}</div>;
  } else if (content.state === "too-large") {
    body = <div className="viewer-msg">{translate("File is too large to preview.")}</div>;
  } else if (diff !== null && hasHunk(diff) && action.includes("edit")) {
    body = (
      <>
        <div className="codebar">
          <span className="cb-badge diff">{translate("Diff")}</span>
          <span className="cb-name">{name}</span>
          {editButton}
        </div>
        <DiffRows text={diff} />
      </>
    );
  } else if (!decoded) {
    body = <div className="viewer-msg">{translate("Loading…")}</div>;
  } else {
    const language = highlightLanguage(name);
    const added = action.includes("add");
    const badge = added
      ? translate("New file")
      : CODE_LANGUAGE_NAMES[language] || translate("Text");
    body = (
      <>
        <div className="codebar">
          <span className={added ? "cb-badge added" : "cb-badge"}>{badge}</span>
          <span className="cb-name">{name}</span>
          <span className="cb-lines">{translate("{n} lines", { n: lineCount(decoded.text) })}</span>
          {editButton}
        </div>
        <CodeText text={decoded.text} language={language} added={added} />
      </>
    );
  }
  return (
    <div className="right-body" data-testid="code-view">
      {body}
    </div>
  );
}

function contentOf(bytes: Uint8Array): Content {
  if (bytes.length > PREVIEW_LIMIT) return { state: "too-large" };
  if (isBinary(bytes)) return { state: "binary" };
  return { state: "text", decoded: decodeText(bytes) };
}
