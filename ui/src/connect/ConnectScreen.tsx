// Sign-in: server, user, password and a workspace chosen from the server's list.
import { useEffect, useState } from "react";
import { DEFAULT_SERVER, DEFAULT_USER } from "./connect-defaults";
import { Dropdown } from "../shared/Dropdown";
import { field, type P4Record, type SavedSession } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { IconInput } from "../shared/IconInput";
import { OverlayScreen } from "./OverlayScreen";
import { translate } from "../shared/translate";

interface ConnectScreenProps {
  light: boolean;
  onToggleTheme: () => void;
  initial: SavedSession | null;
  onDone: (info: P4Record, session: SavedSession) => void;
}

export function ConnectScreen({ light, onToggleTheme, initial, onDone }: ConnectScreenProps) {
  const [server, setServer] = useState(initial?.server || DEFAULT_SERVER);
  const [user, setUser] = useState(initial?.user || DEFAULT_USER);
  const [password, setPassword] = useState("");
  const [client, setClient] = useState(initial?.client ?? "");
  const [workspaces, setWorkspaces] = useState<P4Record[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  // A failed listing keeps the previous list: the user can still type a name.
  const listWorkspaces = () => {
    NativeApi.clients(server, user).then(
      (records) => {
        setWorkspaces(records);
        if (records.length > 0) setClient((current) => current || field(records[0], "client"));
      },
      () => undefined,
    );
  };

  // Listed at once with the values the screen starts with.
  useEffect(listWorkspaces, []);

  const signIn = () => {
    setBusy(true);
    setError("");
    NativeApi.login(server, user, password, client)
      .then(
        (info) => onDone(info, { server, user, client }),
        (reason: unknown) => setError(String(reason)),
      )
      .finally(() => setBusy(false));
  };

  const folderIcon = <span className="fld-ic">{Icon.folder}</span>;
  return (
    <OverlayScreen light={light} onToggleTheme={onToggleTheme}>
      <div className="card" data-testid="connect-screen">
        <div className="clogo">{Icon.cube}</div>
        <h1>{translate("Connect to Perforce")}</h1>
        <p className="sub">{translate("Corvane Keep — sign in to your P4 server")}</p>
        <label className="fld">
          <span>{translate("Server")}</span>
          <IconInput
            name="connect-server"
            icon={Icon.monitor}
            value={server}
            onChange={(event) => setServer(event.target.value)}
          />
        </label>
        <label className="fld">
          <span>{translate("User")}</span>
          <IconInput
            name="connect-user"
            icon={Icon.people}
            value={user}
            onChange={(event) => setUser(event.target.value)}
            onBlur={listWorkspaces}
          />
        </label>
        <label className="fld">
          <span>{translate("Password")}</span>
          <IconInput
            name="connect-password"
            icon={Icon.lock}
            type="password"
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            onKeyDown={(event) => {
              // Enter signs in even when the button is disabled; the server answers.
              if (event.key === "Enter") {
                event.preventDefault();
                signIn();
              }
            }}
          />
        </label>
        <div className="fld">
          <span>{translate("Workspace")}</span>
          {workspaces.length > 0 ? (
            <Dropdown
              testId="connect-workspace"
              value={client}
              icon={folderIcon}
              placeholder={translate("Choose workspace")}
              options={workspaces.map((record) => ({
                value: field(record, "client"),
                label: field(record, "client"),
                sub: field(record, "Root"),
              }))}
              onChange={setClient}
            />
          ) : (
            <IconInput
              name="connect-workspace"
              icon={Icon.folder}
              value={client}
              placeholder={translate("workspace name (not a folder path!)")}
              onChange={(event) => setClient(event.target.value)}
            />
          )}
        </div>
        {error && (
          <div className="err" role="alert" data-testid="connect-error">
            <span>⚠</span> <span>{error}</span>
          </div>
        )}
        <button
          type="button"
          className="connect"
          data-testid="connect-submit"
          disabled={busy || password === ""}
          onClick={signIn}
        >
          {busy ? (
            <>
              <span className="spin">{Icon.spinner}</span>
              {translate("Connecting…")}
            </>
          ) : (
            <>
              {Icon.arrow}
              {translate("Connect")}
            </>
          )}
        </button>
      </div>
    </OverlayScreen>
  );
}
