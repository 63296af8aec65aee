// Sign-in: server, user, password and a workspace chosen from the server's list.
import { useEffect, useRef, useState } from "react";
import { DEFAULT_SERVER, DEFAULT_USER } from "./connect-defaults";
import { Dropdown } from "../shared/Dropdown";
import { failureText } from "../shared/failure-text";
import { field, type P4Record, type SavedSession } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { IconInput } from "../shared/IconInput";
import { OverlayScreen } from "./OverlayScreen";
import { PasswordInput } from "../shared/PasswordInput";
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
  // The list belongs to the server and user it was listed for.
  const [workspaces, setWorkspaces] = useState<P4Record[]>([]);
  const pair = useRef({ server, user });
  pair.current = { server, user };
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  // A failed listing keeps the list of the same server and user; the user can still type a name.
  // An answer for a server or user that has changed since is dropped.
  const listWorkspaces = () => {
    const asked = { server, user };
    NativeApi.clients(server, user).then(
      (records) => {
        if (asked.server !== pair.current.server || asked.user !== pair.current.user) return;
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
    signInto()
      .catch((reason: unknown) => setError(failureText(reason)))
      .finally(() => setBusy(false));
  };

  // Without a workspace p4 would take the machine's name as one, and the user's files would look
  // gone: once the login stands, the user's only workspace is taken, or one of several is asked for.
  const signInto = async () => {
    const info = await NativeApi.login(server, user, password, client);
    if (client !== "") return onDone(info, { server, user, client });
    const records = await NativeApi.clients(server, user);
    const names = records.map((record) => field(record, "client")).filter((name) => name !== "");
    if (names.length === 1) {
      const chosen = await NativeApi.switchClient(names[0]);
      return onDone(chosen, { server, user, client: names[0] });
    }
    setWorkspaces(records);
    setError(
      names.length === 0
        ? translate("{user} has no workspace on this server.", { user })
        : translate("Choose the workspace to open."),
    );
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
            onChange={(event) => {
              setServer(event.target.value);
              setWorkspaces([]);
            }}
            onBlur={listWorkspaces}
          />
        </label>
        <label className="fld">
          <span>{translate("User")}</span>
          <IconInput
            name="connect-user"
            icon={Icon.people}
            value={user}
            onChange={(event) => {
              setUser(event.target.value);
              setWorkspaces([]);
            }}
            onBlur={listWorkspaces}
          />
        </label>
        <label className="fld">
          <span>{translate("Password")}</span>
          <PasswordInput
            name="connect-password"
            value={password}
            onChange={setPassword}
            onEnter={signIn}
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
