// Progress of a sync or submit that runs longer than a moment; no buttons, it ends with the run.
import type { Transfer } from "../shared/event-lists";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";

export function TransferModal({ transfer }: { transfer: Transfer }) {
  const submit = transfer.op === "submit";
  return (
    <div className="transfer-back" data-testid="transfer-modal">
      <div className="transfer-card">
        <div className="transfer-head">
          <span className={submit ? "transfer-ic up" : "transfer-ic down"}>
            {submit ? Icon.up : Icon.down}
          </span>
          <div>
            <div className="transfer-title">
              {submit ? translate("Submitting to server") : translate("Getting latest from server")}
            </div>
            <div className="transfer-count">{translate("{n} files", { n: transfer.count })}</div>
          </div>
        </div>
        <div className="transfer-file mono">
          {transfer.file ?? (submit ? translate("Uploading…") : translate("Downloading…"))}
        </div>
        <div className="transfer-bar">
          <span />
        </div>
      </div>
    </div>
  );
}
