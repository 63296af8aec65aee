// The file view's AI summary of the shown file: from the cache, or asked for and then cached.
import { useCallback, useEffect, useRef, useState } from "react";
import type { FileRecord } from "../shared/file-record";
import { readRecordBytes } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { aiFailureText } from "./ai-service";
import { explainFile } from "./explain-file";
import { cachedSummary, forgetSummary, storeSummary, summaryKey } from "./summary-cache";

const BINARY_PROBE_BYTES = 8000;

export interface FileSummary {
  summary: string | undefined;
  loading: boolean;
  explain: () => void;
  forget: () => void;
}

export function isBinary(bytes: Uint8Array): boolean {
  return bytes.subarray(0, BINARY_PROBE_BYTES).includes(0);
}

/** No file shown: no summary, and asking does nothing. */
export function useFileSummary(
  record: FileRecord | null,
  showToast: (text: string, error?: boolean) => void,
): FileSummary {
  const key = record ? summaryKey(record) : "";
  const cached = () => (key ? cachedSummary(key) : undefined);
  const [summary, setSummary] = useState<string | undefined>(cached);
  const [loading, setLoading] = useState(false);
  // Only the answer for the file shown now is shown or cached.
  const generation = useRef(0);
  useEffect(() => {
    generation.current += 1;
    setSummary(key ? cachedSummary(key) : undefined);
    setLoading(false);
  }, [key]);

  const latest = useRef(record);
  latest.current = record;
  const explain = useCallback(() => {
    const shown = latest.current;
    if (!shown) return;
    const request = ++generation.current;
    const current = () => request === generation.current;
    setLoading(true);
    (async () => {
      const bytes = new Uint8Array((await readRecordBytes(shown)) ?? new ArrayBuffer(0));
      if (isBinary(bytes)) throw new Error("Not a text file.");
      const text = new TextDecoder().decode(bytes);
      return explainFile(splitPath(shown.depotFile).name, text);
    })()
      .then(
        (text) => {
          if (!current()) return;
          storeSummary(summaryKey(shown), text);
          setSummary(text);
        },
        (error: unknown) => {
          if (current()) showToast(aiFailureText(error), true);
        },
      )
      .finally(() => {
        if (current()) setLoading(false);
      });
  }, [showToast]);

  const forget = useCallback(() => {
    forgetSummary(key);
    setSummary(undefined);
  }, [key]);

  return { summary, loading, explain, forget };
}
