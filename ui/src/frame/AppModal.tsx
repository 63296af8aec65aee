// The one modal card of the main window: workspaces, working folder, settings or about.
import { useEffect, useRef, type ReactElement, type ReactNode } from "react";
import { APP_VERSION } from "../shared/app-version";
import { field, type EditorInfo, type P4Record, type SavedSession } from "../shared/file-record";
import type { Modal } from "./frame-services";
import { folderSegments, parentFolder, serverText, serverVersionShort } from "./frame-rules";
import { Icon } from "../shared/icons";
import { LANGUAGES, type LanguageCode } from "../shared/language";
import { folderName } from "../shared/paths";
import { translate } from "../shared/translate";
import { useEscape } from "../shared/use-escape";
import { useFocusTrap } from "../shared/use-focus-trap";

export type AppModalKind = Extract<Modal, { kind: "workspaces" | "scope" | "settings" | "about" }>;

export function isAppModal(modal: Modal | null): modal is AppModalKind {
  return modal !== null && ["workspaces", "scope", "settings", "about"].includes(modal.kind);
}

export interface AppModalProps {
  modal: AppModalKind;
  info: P4Record;
  session: SavedSession | null;
  light: boolean;
  toggleTheme: () => void;
  lang: LanguageCode;
  setLang: (code: LanguageCode) => void;
  zoom: number;
  setZoom: (value: number) => void;
  editors: EditorInfo[];
  editorId: string;
  onPickEditor: (id: string) => void;
  onClose: () => void;
  onPickWorkspace: (name: string) => void;
  onBrowse: (path: string) => void;
  onChoose: (path: string) => void;
  onDisconnect: () => void;
  /** Extra settings rows that other tools add. */
  settingsExtra?: ReactNode;
}

export function AppModal(props: AppModalProps) {
  useEscape(props.onClose);
  // Tab stays inside the card, which takes focus when it opens, like the confirmation.
  const card = useRef<HTMLDivElement>(null);
  useFocusTrap(card);
  useEffect(() => {
    card.current?.querySelector<HTMLElement>(".picker-item.on, .picker-item, button")?.focus();
  }, [props.modal.kind]);
  const { modal } = props;
  let icon: ReactElement;
  let heading: string;
  let body: ReactNode;
  switch (modal.kind) {
    case "workspaces":
      icon = Icon.folder;
      heading = translate("Choose workspace");
      body = <WorkspaceList {...props} modal={modal} />;
      break;
    case "scope":
      icon = Icon.database;
      heading = translate("Working folder");
      body = <FolderPicker {...props} modal={modal} />;
      break;
    case "settings":
      icon = Icon.gear;
      heading = translate("Settings");
      body = <SettingsRows {...props} />;
      break;
    case "about":
      icon = Icon.database;
      heading = "Corvane Keep";
      body = <AboutBody />;
      break;
  }
  return (
    <div className="modal-back" data-testid="app-modal-back" onClick={props.onClose}>
      <div
        ref={card}
        className="picker"
        data-testid="app-modal"
        data-kind={modal.kind}
        role="dialog"
        aria-modal="true"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="picker-head">
          {icon}
          <span>{heading}</span>
          <button
            className="x"
            title={translate("Close")}
            data-testid="app-modal-close"
            onClick={props.onClose}
          >
            {Icon.cross}
          </button>
        </div>
        {body}
      </div>
    </div>
  );
}

type WorkspaceProps = AppModalProps & { modal: Extract<AppModalKind, { kind: "workspaces" }> };

function WorkspaceList({ modal, onPickWorkspace }: WorkspaceProps) {
  return (
    <>
      <div className="picker-list" data-testid="picker-list">
        {modal.items.length === 0 && (
          <div className="picker-empty">{translate("No workspaces available")}</div>
        )}
        {modal.items.map((record, index) => {
          const name = field(record, "client");
          return (
            <button
              key={`${name}${index}`}
              className={name === modal.current ? "picker-item on" : "picker-item"}
              data-testid="workspace-item"
              data-client={name}
              onClick={() => onPickWorkspace(name)}
            >
              <span className="pi-ic">{Icon.folder}</span>
              <span className="pi-text">
                <b>{name}</b>
                <span className="pi-sub">{field(record, "Root")}</span>
              </span>
            </button>
          );
        })}
      </div>
      <div className="picker-foot">{translate("Active: {c}", { c: modal.current || "—" })}</div>
    </>
  );
}

type FolderProps = AppModalProps & { modal: Extract<AppModalKind, { kind: "scope" }> };

function FolderPicker({ modal, onBrowse, onChoose }: FolderProps) {
  const segments = folderSegments(modal.path);
  return (
    <>
      <div className="crumb mono">
        <button className="seg" onClick={() => onBrowse("")}>
          //
        </button>
        {segments.map((segment, index) => (
          <span key={index}>
            /
            <button
              className="seg"
              onClick={() => onBrowse("//" + segments.slice(0, index + 1).join("/"))}
            >
              {segment}
            </button>
          </span>
        ))}
      </div>
      <div className="picker-list" data-testid="picker-list">
        {segments.length > 0 && (
          <button
            className="picker-item"
            data-testid="folder-up"
            onClick={() => onBrowse(parentFolder(modal.path))}
          >
            <span className="pi-ic up">{Icon.up}</span>
            <span className="pi-text">
              <b>{translate(".. up")}</b>
            </span>
          </button>
        )}
        {modal.dirs.length === 0 && (
          <div className="picker-empty">{translate("No subfolders")}</div>
        )}
        {modal.dirs.map((record, index) => {
          const dir = field(record, "dir");
          return (
            <button
              key={`${dir}${index}`}
              className="picker-item"
              data-testid="folder-item"
              data-dir={dir}
              onClick={() => onBrowse(dir)}
            >
              <span className="pi-ic">{Icon.folder}</span>
              <span className="pi-text">
                <b>{folderName(dir)}</b>
                <span className="pi-sub mono">{dir}</span>
              </span>
              <span className="pi-chev">{Icon.chevron}</span>
            </button>
          );
        })}
      </div>
      <button
        className="scope-choose"
        data-testid="folder-choose"
        onClick={() => onChoose(modal.path)}
      >
        {modal.path
          ? translate("Work in: {path}", { path: modal.path })
          : translate("Work in the whole workspace (//…)")}
      </button>
    </>
  );
}

function SettingsRows(props: AppModalProps) {
  const { info, zoom, editors } = props;
  const options =
    editors.length > 0 ? editors : [{ id: "default", name: "", exe: "", args: [] as string[] }];
  return (
    <div className="settings" data-testid="settings">
      <Row label={translate("Language")}>
        {LANGUAGES.map((language) => (
          <button
            key={language.code}
            className={language.code === props.lang ? "langbtn on" : "langbtn"}
            data-testid={`lang-${language.code}`}
            title={language.name}
            onClick={() => props.setLang(language.code)}
          >
            {language.flag} {language.name}
          </button>
        ))}
      </Row>
      <Row label={translate("Theme")}>
        <button className="mbtn ghost" data-testid="settings-theme" onClick={props.toggleTheme}>
          {props.light ? translate("Light ☀") : translate("Dark ☾")}
        </button>
      </Row>
      <Row label={translate("Interface scale")}>
        <button
          className="mbtn ghost"
          data-testid="zoom-out"
          title="−"
          disabled={zoom <= 0.5}
          onClick={() => props.setZoom(zoom - 0.1)}
        >
          −
        </button>
        <button
          className="mbtn ghost"
          data-testid="zoom-reset"
          title={translate("Reset")}
          onClick={() => props.setZoom(1)}
        >
          {Math.round(zoom * 100)}%
        </button>
        <button
          className="mbtn ghost"
          data-testid="zoom-in"
          title="+"
          disabled={zoom >= 2}
          onClick={() => props.setZoom(zoom + 0.1)}
        >
          +
        </button>
      </Row>
      <Row label={translate("Server")} mono>
        {serverText(props.session, info, "—")}
      </Row>
      <Row label={translate("User")} mono testId="connection-user">
        {field(info, "userName") || "—"}
      </Row>
      <Row label={translate("Workspace")} mono>
        {field(info, "clientName") || "—"}
      </Row>
      <Row label={translate("Server version")} mono>
        {serverVersionShort(field(info, "serverVersion"))}
      </Row>
      <Row label={translate("Code editor")}>
        <select
          className="edsel"
          data-testid="settings-editor"
          title={translate("Open code files in this editor")}
          value={props.editorId}
          onChange={(event) => props.onPickEditor(event.target.value)}
        >
          {options.map((editor) => (
            <option key={editor.id} value={editor.id}>
              {editor.id === "default" ? translate("System default") : editor.name}
            </option>
          ))}
        </select>
      </Row>
      {props.settingsExtra}
      <button
        className="mbtn danger wide"
        data-testid="settings-disconnect"
        onClick={() => {
          props.onClose();
          props.onDisconnect();
        }}
      >
        {translate("Disconnect")}
      </button>
    </div>
  );
}

interface RowProps {
  label: string;
  mono?: boolean;
  testId?: string;
  children: ReactNode;
}

function Row({ label, mono, testId, children }: RowProps) {
  return (
    <div className="info-row">
      <span className="rk">{label}</span>
      <span className={mono ? "rv mono" : "rv"} data-testid={testId}>
        {children}
      </span>
    </div>
  );
}

function AboutBody() {
  return (
    <div className="about" data-testid="about">
      <div className="about-tile">{Icon.cube}</div>
      <div>{translate("Corvane Keep — native Perforce client")}</div>
      <div className="about-tech" data-testid="about-version">
        WebKitGTK + React · three.js · v{APP_VERSION}
      </div>
    </div>
  );
}
