// The Perforce terminal's state as the main window keeps it, and running one command line.
import { useCallback, useRef, useState } from "react";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import {
  appendBlock,
  consoleOutputText,
  pushHistory,
  splitConsoleLine,
  type TerminalBlock,
} from "./terminal-rules";

export interface TerminalState {
  blocks: TerminalBlock[];
  input: string;
  setInput: (input: string) => void;
  busy: boolean;
  history: string[];
  runConsoleLine: (text: string) => void;
  clearBlocks: () => void;
}

export function useTerminal(): TerminalState {
  const [blocks, setBlocks] = useState<TerminalBlock[]>([]);
  const [input, setInput] = useState("");
  const [history, setHistory] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const lastId = useRef(0);

  const runConsoleLine = useCallback((text: string) => {
    const line = text.trim();
    if (!line) return;
    setHistory((entries) => pushHistory(entries, line));
    setInput("");
    const args = splitConsoleLine(line);
    if (args[0]?.toLowerCase() === "p4") args.shift();
    if (args.length === 0) return;

    lastId.current += 1;
    const id = lastId.current;
    setBlocks((list) => appendBlock(list, { id, cmd: line, text: "", running: true, err: false }));
    setBusy(true);
    // A block cleared meanwhile is simply not found.
    const finish = (text: string, err: boolean) =>
      setBlocks((list) =>
        list.map((block) => (block.id === id ? { ...block, text, err, running: false } : block)),
      );
    NativeApi.console(args)
      .then(
        (answer) => finish(consoleOutputText(answer ?? "", translate("(no output)")), false),
        (rejection: unknown) => finish(String(rejection), true),
      )
      .finally(() => setBusy(false));
  }, []);

  const clearBlocks = useCallback(() => setBlocks([]), []);
  return { blocks, input, setInput, busy, history, runConsoleLine, clearBlocks };
}
