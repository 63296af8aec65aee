// The commit box's AI button: drafts the summary and description from the ticked files.
import { useCallback, useState } from "react";
import type { FileRecord } from "../file-record";
import { translate } from "../translate";
import { draftCommitMessage } from "./commit-draft";

export interface AiDraftInputs {
  openedFiles: FileRecord[];
  ticked: ReadonlySet<string>;
  setSummaryDraft: (text: string) => void;
  setBodyDraft: (text: string) => void;
  showToast: (text: string, error?: boolean) => void;
}

/** The ticked files of the default changelist, in the order of the opened files. */
export function draftFiles(openedFiles: FileRecord[], ticked: ReadonlySet<string>): FileRecord[] {
  return openedFiles.filter(
    (file) =>
      (file.change === undefined || file.change === "default") && ticked.has(file.depotFile ?? ""),
  );
}

export function useAiDraft(inputs: AiDraftInputs): { drafting: boolean; draftWithAi: () => void } {
  const [drafting, setDrafting] = useState(false);
  const { openedFiles, ticked, setSummaryDraft, setBodyDraft, showToast } = inputs;

  const draftWithAi = useCallback(() => {
    const files = draftFiles(openedFiles, ticked);
    if (files.length === 0) {
      showToast(translate("Select some files first."), true);
      return;
    }
    setDrafting(true);
    draftCommitMessage(files)
      .then(
        ({ summary, description }) => {
          // An empty part leaves its draft as it was.
          if (summary) setSummaryDraft(summary);
          if (description) setBodyDraft(description);
          showToast(translate("AI drafted a commit message — review & edit before committing."));
        },
        (error: unknown) => {
          const text = String(error);
          showToast(
            text.includes("No OpenRouter API key")
              ? translate("Set an OpenRouter API key in Settings → AI first.")
              : text,
            true,
          );
        },
      )
      .finally(() => setDrafting(false));
  }, [openedFiles, ticked, setSummaryDraft, setBodyDraft, showToast]);

  return { drafting, draftWithAi };
}
