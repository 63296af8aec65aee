// The Terminal tab: free-form p4 commands, each with its output as one block.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { terminalCompletions, type TerminalBlock } from "./terminal-rules";
import { useStickToBottom } from "./use-stick-to-bottom";

export interface TerminalPanelProps {
  lines: TerminalBlock[];
  input: string;
  setInput: (input: string) => void;
  busy: boolean;
  onRun: (text: string) => void;
  cmdHist: string[];
}

export function TerminalPanel({
  lines,
  input,
  setInput,
  busy,
  onRun,
  cmdHist,
}: TerminalPanelProps) {
  const [recall, setRecall] = useState(-1);
  const [choice, setChoice] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const body = useStickToBottom<HTMLDivElement>(lines, busy);
  useEffect(() => field.current?.focus(), []);
  // The highlight goes back to the first completion whenever the text changes.
  useEffect(() => setChoice(0), [input]);

  const completions = terminalCompletions(input);
  const accept = (name: string) => {
    setInput(name + " ");
    field.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (completions.length > 0) {
      const count = completions.length;
      if (event.key === "Tab") {
        event.preventDefault();
        accept(completions[choice] ?? completions[0]!);
        return;
      }
      if (event.key === "ArrowDown") {
        event.preventDefault();
        setChoice((choice + 1) % count);
        return;
      }
      if (event.key === "ArrowUp") {
        event.preventDefault();
        setChoice((choice - 1 + count) % count);
        return;
      }
    }
    if (event.key === "Enter") {
      event.preventDefault();
      if (!busy) onRun(input);
      setRecall(-1);
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      const target = recall === -1 ? cmdHist.length - 1 : Math.max(0, recall - 1);
      const entry = cmdHist[target];
      if (entry !== undefined) {
        setRecall(target);
        setInput(entry);
      }
    } else if (event.key === "ArrowDown") {
      event.preventDefault();
      if (recall === -1) return;
      const next = recall + 1;
      if (next >= cmdHist.length) {
        setRecall(-1);
        setInput("");
      } else {
        setRecall(next);
        setInput(cmdHist[next]!);
      }
    }
  };

  const word = input.trim();
  return (
    <div className="term">
      <div className="termbody" ref={body}>
        {lines.length === 0 && (
          <div className="termhint">
            {translate(
              "p4 console — type a command (e.g. opened, changes -m 5, info). ↑/↓ recalls history, Tab completes.",
            )}
          </div>
        )}
        {lines.map((block) => (
          <div className="termblock" key={block.id} data-testid="terminal-block">
            <div className="termcmd">
              <span className="termprompt">p4&gt;</span> {block.cmd}
            </div>
            {block.running ? (
              <div className="termout run">
                <span className="spin">{Icon.spinner}</span> {translate("running…")}
              </div>
            ) : (
              <pre className={block.err ? "termout err" : "termout"}>{block.text}</pre>
            )}
          </div>
        ))}
      </div>
      <div className="terminput-wrap">
        <span className="termprompt">p4&gt;</span>
        <input
          ref={field}
          className="terminput"
          data-testid="terminal-input"
          value={input}
          placeholder={translate("type a p4 command…")}
          spellCheck={false}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={onKeyDown}
        />
        {busy && <span className="spin termspin">{Icon.spinner}</span>}
        {completions.length > 0 && (
          <div className="termsug">
            {completions.map((name, index) => (
              <div
                key={name}
                className={index === choice ? "termsug-i on" : "termsug-i"}
                onMouseDown={(event) => {
                  event.preventDefault();
                  accept(name);
                }}
              >
                <b>{word}</b>
                {name.slice(word.length)}
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
