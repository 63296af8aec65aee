// Notices a run refused for an expired ticket and keeps the window's offer to sign in again until
// a sign-in succeeds; the new ticket is for the same server, user and workspace, so everything on
// screen stays as it is and a refresh follows.
import { useEffect, useState } from "react";
import type { P4Record } from "../shared/file-record";
import { listenNative } from "../shared/native-events";
import { isSessionExpiry } from "../shared/session-expiry";

export interface SessionExpiryInput {
  onInfo: (info: P4Record) => void;
  refresh: () => void;
}

export function useSessionExpiry({ onInfo, refresh }: SessionExpiryInput) {
  const [expired, setExpired] = useState(false);
  const [signingIn, setSigningIn] = useState(false);
  useEffect(
    () =>
      listenNative("p4-log", (event) => {
        if (!event.ok && isSessionExpiry(event.err)) setExpired(true);
      }),
    [],
  );
  const signedIn = (info: P4Record) => {
    setSigningIn(false);
    setExpired(false);
    onInfo(info);
    refresh();
  };
  return {
    expired,
    signingIn,
    openSignIn: () => setSigningIn(true),
    closeSignIn: () => setSigningIn(false),
    signedIn,
  };
}
