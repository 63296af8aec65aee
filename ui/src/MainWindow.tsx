// The window the user works in once connected. For now the frame: title bar and connection.
import { field, type P4Record, type SavedSession } from "./file-record";
import type { LanguageCode } from "./language";
import { Icon } from "./icons";
import { TitleBar } from "./TitleBar";
import { translate } from "./translate";

export interface MainWindowProps {
  info: P4Record;
  session: SavedSession;
  light: boolean;
  onToggleTheme: () => void;
  language: LanguageCode;
  onLanguage: (code: LanguageCode) => void;
  zoom: number;
  onZoom: (value: number) => void;
  /** Replaces the server info after a workspace switch. */
  onInfo: (info: P4Record) => void;
  /** Replaces and stores the session. */
  onSession: (session: SavedSession) => void;
  onDisconnect: () => void;
}

export function MainWindow(props: MainWindowProps) {
  const { info, session } = props;
  const workspace = field(info, "clientName") || session.client;
  return (
    <div className="win main-frame" data-testid="main-window">
      <TitleBar light={props.light} onToggleTheme={props.onToggleTheme}>
        <div className="conn-pill" title={translate("Connected server")} data-testid="connection">
          <span className="dot" />
          <span className="conn-server" data-testid="connection-server">
            {session.server}
          </span>
          <span className="conn-sep">·</span>
          <span data-testid="connection-user">{field(info, "userName") || session.user}</span>
          <span className="conn-sep">·</span>
          <span className="conn-ws" data-testid="connection-workspace">
            {Icon.folder}
            {workspace}
          </span>
        </div>
        <button
          className="tbtn"
          data-testid="disconnect"
          title={translate("Disconnect")}
          onClick={props.onDisconnect}
        >
          {Icon.revert}
          <span>{translate("Disconnect")}</span>
        </button>
      </TitleBar>
      <main className="main" />
    </div>
  );
}
