// The password prompt of an expired session: signs in again to the same server, user and
// workspace; a refusal is shown in place and the user can try again.
import { useState } from "react";
import { failureText } from "../shared/failure-text";
import type { P4Record, SavedSession } from "../shared/file-record";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { ModalFrame } from "../shared/ModalFrame";
import { PasswordInput } from "../shared/PasswordInput";

export interface SignInAgainDialogProps {
  session: SavedSession;
  onSignedIn: (info: P4Record) => void;
  onClose: () => void;
}

export function SignInAgainDialog({ session, onSignedIn, onClose }: SignInAgainDialogProps) {
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  const signIn = () => {
    if (busy) return;
    setBusy(true);
    setError("");
    NativeApi.login(session.server, session.user, password, session.client).then(
      (info) => onSignedIn(info),
      (reason: unknown) => {
        setError(failureText(reason));
        setBusy(false);
      },
    );
  };

  return (
    <ModalFrame testId="sign-in-dialog" cardClass="modal-card prompt" onClose={onClose}>
      <h2>{translate("Sign in again")}</h2>
      <div className="prompt-label">
        {translate("Password for {user} on {server}", {
          user: session.user,
          server: session.server,
        })}
      </div>
      <PasswordInput
        name="sign-in-password"
        value={password}
        onChange={setPassword}
        onEnter={signIn}
        autoFocus
      />
      {error && (
        <div className="err" role="alert" data-testid="sign-in-error">
          <span>⚠</span> <span>{error}</span>
        </div>
      )}
      <div className="modal-actions">
        <button className="mbtn ghost" data-testid="sign-in-cancel" onClick={onClose}>
          {translate("Cancel")}
        </button>
        <button
          className="mbtn primary"
          data-testid="sign-in-submit"
          disabled={busy || password === ""}
          onClick={signIn}
        >
          {translate(busy ? "Connecting…" : "Sign in")}
        </button>
      </div>
    </ModalFrame>
  );
}
