// Who last changed each line of a file: changelist, user and day beside the code.
import { useEffect, useMemo, useRef, useState } from "react";
import { failureText } from "../shared/failure-text";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { blameLines } from "./blame-lines";
import { PickerFrame } from "./PickerFrame";

export interface BlameDialogProps {
  spec: string;
  name: string;
  onClose: () => void;
  onFlash: (text: string, error?: boolean) => void;
}

export function BlameDialog({ spec, name, onClose, onFlash }: BlameDialogProps) {
  const [text, setText] = useState<string | null>(null);
  const flash = useRef(onFlash);
  flash.current = onFlash;

  useEffect(() => {
    let current = true;
    setText(null);
    NativeApi.annotate(spec).then(
      (answer) => current && setText(answer ?? ""),
      (reason) => {
        if (!current) return;
        flash.current(failureText(reason), true);
        setText("");
      },
    );
    return () => {
      current = false;
    };
  }, [spec]);

  const lines = useMemo(() => (text === null ? [] : blameLines(text)), [text]);
  return (
    <PickerFrame
      testId="blame-dialog"
      panelClass="picker wide blame"
      icon={Icon.people}
      title={translate("Blame")}
      sub={name}
      onClose={onClose}
    >
      <div className="blame-body">
        {text === null ? (
          <div className="blame-loading">
            <span className="ldr sm" /> {translate("Loading…")}
          </div>
        ) : (
          lines.map((line) => (
            <div key={line.n} className="blame-row" data-testid="blame-row">
              <span className="bl-cl">{line.cl && `#${line.cl}`}</span>
              <span className="bl-user">{line.user}</span>
              <span className="bl-date">{line.date}</span>
              <span className="bl-code">{line.code || " "}</span>
            </div>
          ))
        )}
      </div>
    </PickerFrame>
  );
}
