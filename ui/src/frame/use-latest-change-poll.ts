// Watches the server: the newest submitted change every 20 s, at once after every restart.
import { useEffect, useRef, useState } from "react";
import { field, type P4Record } from "../shared/file-record";
import type { Tab } from "./frame-services";
import { failureText } from "../shared/failure-text";
import { NativeApi } from "../shared/native-api";
import { isSessionExpiry } from "../shared/session-expiry";
import { announcesSubmitter, noticeLatestChange, type PollMemory } from "./poll-rules";
import { translate } from "../shared/translate";

export const POLL_MS = 20000;

export interface PollInput {
  workingFolder: string;
  tab: Tab;
  info: P4Record;
  showToast: (text: string, error?: boolean) => void;
  refresh: () => void;
  loadHistory: () => void;
}

export function useLatestChangePoll(input: PollInput): boolean {
  const live = useRef(input);
  live.current = input;
  const [offline, setOffline] = useState(false);
  const memory = useRef<PollMemory>({ lastSeen: "", primed: false });
  const { workingFolder, tab } = input;

  useEffect(() => {
    let stopped = false;
    const poll = async () => {
      let answer: P4Record | null;
      try {
        answer = await NativeApi.latestChange(workingFolder);
      } catch (reason) {
        // An expired ticket is an answer: the server is there, and the session banner says the rest.
        const lost = !isSessionExpiry(failureText(reason));
        if (!stopped && lost !== offline) setOffline(lost);
        return;
      }
      if (stopped) return;
      const { showToast, refresh, info, loadHistory } = live.current;
      if (offline) {
        setOffline(false);
        showToast(translate("Reconnected to the server."));
        refresh();
      }
      const outcome = noticeLatestChange(memory.current, answer);
      memory.current = outcome.memory;
      if (!outcome.newer) return;
      if (announcesSubmitter(outcome.newer.user, field(info, "userName"))) {
        showToast(
          translate("{user} submitted #{n}", { user: outcome.newer.user, n: outcome.newer.change }),
        );
      }
      if (tab === "history") loadHistory();
    };
    void poll();
    const timer = setInterval(() => void poll(), POLL_MS);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [workingFolder, tab, offline]);

  return offline;
}
