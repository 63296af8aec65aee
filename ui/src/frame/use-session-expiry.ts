// Notices a run refused for an expired ticket and keeps the window's offer to sign in again until
// a sign-in succeeds.
import { useEffect, useState } from "react";
import { listenNative } from "../shared/native-events";
import { isSessionExpiry } from "../shared/session-expiry";

export function useSessionExpiry(): [expired: boolean, signedIn: () => void] {
  const [expired, setExpired] = useState(false);
  useEffect(
    () =>
      listenNative("p4-log", (event) => {
        if (!event.ok && isSessionExpiry(event.err)) setExpired(true);
      }),
    [],
  );
  return [expired, () => setExpired(false)];
}
