// The AI row of Settings: stores the AI-service key; a saved key is never shown again.
import { useEffect, useState } from "react";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { loadAiKey } from "./ai-service";
import "./ai.css";

export function AiSettingsRow({ onFlash }: { onFlash: (text: string, error?: boolean) => void }) {
  const [entered, setEntered] = useState("");
  const [keySet, setKeySet] = useState(false);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    let live = true;
    loadAiKey().then((key) => live && setKeySet(key !== ""));
    return () => {
      live = false;
    };
  }, []);

  const save = (key: string) => {
    setSaving(true);
    NativeApi.saveAiKey(key)
      .then(
        () => {
          setEntered("");
          return loadAiKey().then((stored) => {
            setKeySet(stored !== "");
            onFlash(key ? translate("AI key saved.") : translate("AI key cleared."));
          });
        },
        (rejection: unknown) => onFlash(String(rejection), true),
      )
      .finally(() => setSaving(false));
  };

  return (
    <div className="ai-row" data-testid="settings-ai">
      <div className="ai-row-label">
        {translate("AI")}
        <span className="ai-row-state">
          {keySet ? translate("A key is set.") : translate("No key set.")}
        </span>
      </div>
      <input
        type="password"
        className="ai-key"
        data-testid="settings-ai-key"
        autoComplete="off"
        spellCheck={false}
        value={entered}
        placeholder={translate("OpenRouter API key")}
        onChange={(event) => setEntered(event.target.value)}
      />
      <button
        className="mbtn primary"
        data-testid="settings-ai-save"
        disabled={saving || entered.trim() === ""}
        onClick={() => save(entered.trim())}
      >
        {translate("Save")}
      </button>
      <button
        className="mbtn ghost"
        data-testid="settings-ai-clear"
        disabled={saving || !keySet}
        onClick={() => save("")}
      >
        {translate("Clear")}
      </button>
    </div>
  );
}
