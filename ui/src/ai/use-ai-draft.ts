// The commit box's AI button: drafts the summary and description from the ticked files.
import { useCallback, useState } from "react";
import type { FileRecord } from "../shared/file-record";
import { translate } from "../shared/translate";
import { aiFailureText } from "./ai-service";
import { draftCommitMessage } from "./commit-draft";

export interface AiDraftInputs {
  /** The ticked files of the default changelist, in list order. */
  files: FileRecord[];
  setSummaryDraft: (text: string) => void;
  setBodyDraft: (text: string) => void;
  showToast: (text: string, error?: boolean) => void;
}

export function useAiDraft(inputs: AiDraftInputs): { drafting: boolean; draftWithAi: () => void } {
  const [drafting, setDrafting] = useState(false);
  const { files, setSummaryDraft, setBodyDraft, showToast } = inputs;

  const draftWithAi = useCallback(() => {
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
        (error: unknown) => showToast(aiFailureText(error), true),
      )
      .finally(() => setDrafting(false));
  }, [files, setSummaryDraft, setBodyDraft, showToast]);

  return { drafting, draftWithAi };
}
