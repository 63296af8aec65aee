// The running sync or submit from the p4-transfer events, and whether its modal is shown yet.
import { useCallback, useEffect, useState } from "react";
import { nextTransfer, type Transfer } from "../shared/event-lists";
import { listenNative } from "../shared/native-events";

export const TRANSFER_MODAL_DELAY_MS = 400;

export function useTransfer() {
  const [transfer, setTransfer] = useState<Transfer | null>(null);
  const [shown, setShown] = useState(false);
  const running = transfer !== null;

  useEffect(() => listenNative("p4-transfer", (event) => setTransfer(nextTransfer(event))), []);
  useEffect(() => {
    if (!running) {
      setShown(false);
      return;
    }
    const timer = setTimeout(() => setShown(true), TRANSFER_MODAL_DELAY_MS);
    return () => clearTimeout(timer);
  }, [running]);

  // The call that streamed has settled: a lost final event must not leave the modal up.
  const settled = useCallback(() => setTransfer(null), []);
  return { transfer, shown: shown && running, settled };
}
