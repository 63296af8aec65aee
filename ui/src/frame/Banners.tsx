// The strips under the toolbar: the server is unreachable, the session expired, or files wait for
// conflict resolution.
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";

export function OfflineBanner() {
  return (
    <div className="netbar off" data-testid="offline-banner">
      <span className="mini-spin">{Icon.spinner}</span>
      {translate("Disconnected from the server — retrying…")}
    </div>
  );
}

export function SessionExpiredBanner({ onSignIn }: { onSignIn: () => void }) {
  return (
    <div className="netbar off" data-testid="session-banner">
      {Icon.lock}
      <span>{translate("Your session on the server has expired.")}</span>
      <button className="netbar-btn" data-testid="sign-in-again" onClick={onSignIn}>
        {translate("Sign in again")}
      </button>
    </div>
  );
}

export function ConflictBanner({ count, onOpen }: { count: number; onOpen: () => void }) {
  return (
    <div className="netbar warn" data-testid="conflict-banner" onClick={onOpen}>
      {Icon.hex}
      <span>{translate("{n} file(s) need conflict resolution after sync.", { n: count })}</span>
      <button className="netbar-btn">{translate("Resolve…")}</button>
    </div>
  );
}
