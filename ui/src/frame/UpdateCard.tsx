// The update card: offers a newer release a few seconds after the page starts, and downloads and
// installs it on the user's word.
import { useEffect, useState } from "react";
import { line } from "../shared/icons";
import { translate } from "../shared/translate";

const CHECK_DELAY_MS = 4000;

type Phase = "idle" | "available" | "downloading" | "done" | "error";

const downloadIcon = line(<path d="M12 4v11M7 10.5l5 5 5-5M5 20h14" />);
const closeIcon = (
  <svg
    width="13"
    height="13"
    viewBox="0 0 24 24"
    fill="none"
    stroke="currentColor"
    strokeWidth={2}
    strokeLinecap="round"
    aria-hidden="true"
  >
    <path d="M6 6l12 12M18 6 6 18" />
  </svg>
);

function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function UpdateCard() {
  const [update, setUpdate] = useState<KeepShellUpdate | null>(null);
  const [phase, setPhase] = useState<Phase>("idle");
  const [percent, setPercent] = useState(0);
  const [errorText, setErrorText] = useState("");
  const [dismissed, setDismissed] = useState(false);

  // One check per start of the page; a failed check stays silent.
  useEffect(() => {
    let mounted = true;
    const timer = setTimeout(() => {
      window.keepShell.updater.check().then(
        (found) => {
          if (!mounted || !found) return;
          setUpdate(found);
          setPhase("available");
        },
        () => undefined,
      );
    }, CHECK_DELAY_MS);
    return () => {
      mounted = false;
      clearTimeout(timer);
    };
  }, []);

  const install = async () => {
    if (!update) return;
    setPhase("downloading");
    setPercent(0);
    let total = 0;
    let received = 0;
    try {
      await window.keepShell.updater.downloadAndInstall((progress) => {
        if (progress.event === "Started") {
          total = progress.data?.contentLength ?? 0;
        } else if (progress.event === "Progress") {
          received += progress.data.chunkLength;
          if (total > 0) setPercent(Math.min(100, Math.round((received * 100) / total)));
        } else {
          setPercent(100);
        }
      });
      setPhase("done");
      await window.keepShell.process.restart();
    } catch (error) {
      setErrorText(failureText(error));
      setPhase("error");
    }
  };

  if (phase === "idle" || !update) return null;
  const closable = phase === "available" || phase === "error";
  if (closable && dismissed) return null;
  const notes = update.notes.trim();

  return (
    <div className="upd" data-testid="update-card">
      <div className="upd-head">
        <span className="upd-ic">{downloadIcon}</span>
        <div className="upd-ttl">
          <b>{translate("Update available")}</b>
          <span>Corvane Keep v{update.version}</span>
        </div>
        {closable && (
          <button className="upd-x" title={translate("Later")} onClick={() => setDismissed(true)}>
            {closeIcon}
          </button>
        )}
      </div>
      {phase === "available" && notes && <div className="upd-notes">{notes}</div>}
      {phase === "downloading" && (
        <div className="upd-prog">
          <div className="upd-track">
            <div className="upd-fill" style={{ width: `${percent}%` }} />
          </div>
          <span>{translate("Downloading… {pct}%", { pct: percent })}</span>
        </div>
      )}
      {phase === "done" && <div className="upd-notes">{translate("Installed — restarting…")}</div>}
      {phase === "error" && <div className="upd-notes err">{errorText}</div>}
      {phase === "available" && (
        <div className="upd-actions">
          <button className="upd-later" onClick={() => setDismissed(true)}>
            {translate("Later")}
          </button>
          <button className="upd-go" onClick={() => void install()}>
            {translate("Update now")}
          </button>
        </div>
      )}
    </div>
  );
}
