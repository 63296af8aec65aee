// Commit into a new pending changelist, the pending cards' actions, Submit all and Get Latest.
import { useCallback, useRef, useState } from "react";
import { cardFiles, commitDescription, commitPaths, draftsUsed, type Drafts } from "./commit-rules";
import { depotPaths, field, type FileRecord, type P4Record } from "../shared/file-record";
import type { ConfirmRequest, PromptRequest } from "../frame/frame-services";
import { NativeApi } from "../shared/native-api";
import { readStored, writeStored } from "../shared/storage";
import { translate } from "../shared/translate";
import { failureText } from "../shared/failure-text";

const SUMMARY_KEY = "cvn-draft-summary";
const BODY_KEY = "cvn-draft-body";

export interface CommitFlowInput {
  openedFiles: FileRecord[];
  ticked: ReadonlySet<string>;
  pendingChanges: P4Record[];
  workingFolder: string;
  setBusy: (busy: boolean) => void;
  showToast: (text: string, error?: boolean) => void;
  askConfirm: (request: ConfirmRequest) => Promise<boolean>;
  openPrompt: (request: PromptRequest | null) => void;
  refresh: () => Promise<void>;
  loadHistory: () => void;
  /** Called when a streamed sync or submit settles, so its progress never outlives it. */
  transferSettled: () => void;
}

export function useCommitFlow(input: CommitFlowInput) {
  const live = useRef(input);
  live.current = input;
  const [summaryDraft, setSummary] = useState(() => readStored(SUMMARY_KEY) ?? "");
  const [bodyDraft, setBody] = useState(() => readStored(BODY_KEY) ?? "");
  const drafts = useRef<Drafts>({ summary: summaryDraft, body: bodyDraft });
  drafts.current = { summary: summaryDraft, body: bodyDraft };
  const lastCommit = useRef<Drafts | null>(null);
  const [expandedCards, setExpanded] = useState<Set<string>>(() => new Set());

  const setSummaryDraft = useCallback((text: string) => {
    setSummary(text);
    writeStored(SUMMARY_KEY, text);
  }, []);
  const setBodyDraft = useCallback((text: string) => {
    setBody(text);
    writeStored(BODY_KEY, text);
  }, []);

  const clearUsedDrafts = useCallback(() => {
    if (draftsUsed(drafts.current, lastCommit.current)) {
      setSummaryDraft("");
      setBodyDraft("");
    }
    lastCommit.current = null;
  }, [setSummaryDraft, setBodyDraft]);

  /** Runs one command with busy on; a failure is a red toast and ends busy. */
  const attempt = async (run: () => Promise<unknown>): Promise<boolean> => {
    live.current.setBusy(true);
    try {
      await run();
      return true;
    } catch (error) {
      live.current.showToast(failureText(error), true);
      live.current.setBusy(false);
      return false;
    }
  };

  const commitTicked = async () => {
    const { openedFiles, ticked, showToast, refresh } = live.current;
    const files = commitPaths(openedFiles, ticked);
    const used = { ...drafts.current };
    if (files.length === 0 || used.summary.trim() === "") return;
    let number = "";
    const ok = await attempt(async () => {
      number = await NativeApi.commit(commitDescription(used), files);
    });
    if (!ok) return;
    showToast(
      translate(
        "Committed locally · changelist {cl}. Press Submit at the top to send it to the server.",
        { cl: number },
      ),
    );
    lastCommit.current = used;
    await refresh();
  };

  const submitChangelist = async (change: string) => {
    const { askConfirm, showToast, refresh, loadHistory, transferSettled } = live.current;
    const confirmed = await askConfirm({
      title: translate("Submit changelist #{n}?", { n: change }),
      body: translate(
        "This changelist goes to the Perforce server and becomes available to the team. This is a push — it cannot be undone.",
      ),
      confirm: translate("Submit"),
      danger: false,
    });
    if (!confirmed) return;
    const ok = await attempt(() => NativeApi.submitChange(change).finally(transferSettled));
    if (!ok) return;
    showToast(translate("Submitted changelist #{n}.", { n: change }));
    clearUsedDrafts();
    await refresh();
    loadHistory();
  };

  const submitAll = async () => {
    const { pendingChanges, askConfirm, showToast, refresh, loadHistory, transferSettled } =
      live.current;
    const k = pendingChanges.length;
    if (k === 0) return;
    const confirmed = await askConfirm({
      title: translate("Submit — send to the server"),
      body: translate(
        "{n} changelist(s) will go to the Perforce depot and become available to the team. This is a push — it cannot be undone.",
        { n: k },
      ),
      confirm: translate("Submit {n}", { n: k }),
      danger: false,
    });
    if (!confirmed) return;
    live.current.setBusy(true);
    const errors: string[] = [];
    for (const record of pendingChanges) {
      const change = field(record, "change");
      try {
        await NativeApi.submitChange(change);
      } catch (error) {
        errors.push(`CL ${change}: ${failureText(error)}`);
      } finally {
        transferSettled();
      }
    }
    if (errors.length > 0) {
      showToast(errors.join(" · "), true);
    } else {
      showToast(translate("Sent to the server: {n} changelist(s).", { n: k }));
      clearUsedDrafts();
    }
    await refresh();
    loadHistory();
  };

  const shelveChangelist = async (change: string) => {
    if (await attempt(() => NativeApi.shelve(change))) {
      live.current.showToast(translate("Shelved #{n} on the server.", { n: change }));
      live.current.setBusy(false);
    }
  };

  const unshelveChangelist = async (change: string) => {
    if (await attempt(() => NativeApi.unshelve(change))) {
      live.current.showToast(translate("Unshelved #{n} into the workspace.", { n: change }));
      await live.current.refresh();
    }
  };

  const deleteShelvedFiles = async (change: string) => {
    const confirmed = await live.current.askConfirm({
      title: translate("Delete shelved files?"),
      body: translate(
        "The shelved copy of #{n} on the server will be removed. Your local files are untouched.",
        { n: change },
      ),
      confirm: translate("Delete shelf"),
      danger: true,
    });
    if (!confirmed) return;
    if (await attempt(() => NativeApi.deleteShelf(change))) {
      live.current.showToast(translate("Deleted shelved files of #{n}.", { n: change }));
      live.current.setBusy(false);
    }
  };

  const uncommitFiles = async (files: FileRecord[]) => {
    const paths = depotPaths(files);
    if (paths.length === 0) return;
    if (await attempt(() => NativeApi.reopenDefault(paths))) {
      live.current.showToast(translate("Moved back to working changes."));
      await live.current.refresh();
    }
  };

  // The box starts from the whole description: a listing may hold only its first characters.
  const editDescription = async (record: P4Record) => {
    const change = field(record, "change");
    let whole: string;
    try {
      whole = field(await NativeApi.describe(change), "desc").trim();
    } catch (error) {
      live.current.showToast(failureText(error), true);
      return;
    }
    live.current.openPrompt({
      title: translate("Edit description"),
      label: translate("Changelist #{n}", { n: change }),
      value: whole,
      onSave: (text) => {
        live.current.openPrompt(null);
        const description = text.trim();
        if (!description || description === whole) return;
        void attempt(() => NativeApi.setDesc(change, description)).then(async (ok) => {
          if (!ok) return;
          live.current.showToast(translate("Description updated."));
          await live.current.refresh();
        });
      },
    });
  };

  const toggleCard = (change: string) =>
    setExpanded((open) => {
      const next = new Set(open);
      if (next.has(change)) next.delete(change);
      else next.add(change);
      return next;
    });

  const getLatest = async () => {
    const { workingFolder, showToast, refresh, loadHistory, transferSettled } = live.current;
    let message = "";
    const ok = await attempt(async () => {
      message = await NativeApi.sync(workingFolder).finally(transferSettled);
    });
    if (!ok) return;
    showToast(translate("Get Latest: {msg}", { msg: message }));
    await refresh();
    loadHistory();
  };

  return {
    summaryDraft,
    bodyDraft,
    setSummaryDraft,
    setBodyDraft,
    expandedCards,
    toggleCard,
    cardFilesOf: (change: string) => cardFiles(live.current.openedFiles, change),
    commitTicked,
    submitChangelist,
    submitAll,
    shelveChangelist,
    unshelveChangelist,
    deleteShelvedFiles,
    uncommitFiles,
    editDescription,
    getLatest,
  };
}

export type CommitFlow = ReturnType<typeof useCommitFlow>;
