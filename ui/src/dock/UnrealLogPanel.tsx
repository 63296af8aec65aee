// The Unreal tab: the end of the editor's newest log, read again every 1.5 s while shown.
import { useEffect, useState } from "react";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { useStickToBottom } from "./use-stick-to-bottom";

const POLL_INTERVAL_MS = 1500;

export function UnrealLogPanel({ uproject }: { uproject: string }) {
  const [log, setLog] = useState("");
  const [error, setError] = useState("");
  const body = useStickToBottom<HTMLDivElement>(log);

  useEffect(() => {
    let live = true;
    // Polls do not wait for each other; whichever answer arrives last is shown.
    const poll = () =>
      NativeApi.ueLog(uproject).then(
        (text) => {
          if (!live) return;
          setLog(text ?? "");
          setError("");
        },
        (rejection: unknown) => {
          if (live) setError(String(rejection));
        },
      );
    poll();
    const timer = window.setInterval(poll, POLL_INTERVAL_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [uproject]);

  return (
    <div className="termbody" ref={body} data-testid="unreal-log">
      {error ? (
        <div className="termhint err">{error}</div>
      ) : log ? (
        <pre className="termout ue">{log}</pre>
      ) : (
        <div className="termhint">
          {translate(
            "No Unreal log yet. It shows here when the editor writes to Saved/Logs — i.e. while Unreal is running.",
          )}
        </div>
      )}
    </div>
  );
}
