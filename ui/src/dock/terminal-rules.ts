// Rules of the Perforce terminal: splitting a line, completing the first word, history and blocks.

export const TERMINAL_COMMANDS = [
  "add",
  "annotate",
  "branch",
  "branches",
  "change",
  "changes",
  "client",
  "clients",
  "counter",
  "counters",
  "delete",
  "depot",
  "depots",
  "describe",
  "diff",
  "dirs",
  "edit",
  "filelog",
  "files",
  "fstat",
  "group",
  "groups",
  "have",
  "info",
  "integrate",
  "labels",
  "login",
  "logout",
  "monitor",
  "move",
  "opened",
  "print",
  "protect",
  "reconcile",
  "reopen",
  "resolve",
  "resolved",
  "revert",
  "reviews",
  "shelve",
  "sizes",
  "status",
  "stream",
  "streams",
  "submit",
  "sync",
  "tag",
  "tickets",
  "unshelve",
  "user",
  "users",
  "where",
] as const;

const HISTORY_LIMIT = 100;
// Older blocks kept when a new one is added, so the newest is always there.
const KEPT_BLOCKS = 200;
const COMPLETION_LIMIT = 8;
const OUTPUT_BYTE_LIMIT = 2_000_000;

export interface TerminalBlock {
  id: number;
  cmd: string;
  text: string;
  running: boolean;
  err: boolean;
}

/**
 * The arguments of a command line: runs of unquoted text and double-quoted sections written
 * together form one token; a quote without a partner is skipped; one quote is removed from each
 * end of a token. There is no escape character.
 */
export function splitConsoleLine(line: string): string[] {
  const tokens = line.match(/(?:[^\s"]+|"[^"]*")+/g) ?? [];
  return tokens.map((token) => {
    const opened = token.startsWith('"') ? token.slice(1) : token;
    return opened.endsWith('"') ? opened.slice(0, -1) : opened;
  });
}

/** Command names completing the input, offered only while it is one word not yet ended by a blank. */
export function terminalCompletions(input: string): string[] {
  const trimmed = input.trim();
  const word = trimmed.split(/\s+/)[0] ?? "";
  if (!word || trimmed !== word || /\s$/.test(input)) return [];
  const lowered = word.toLowerCase();
  return TERMINAL_COMMANDS.filter((name) => name.startsWith(lowered) && name !== lowered).slice(
    0,
    COMPLETION_LIMIT,
  );
}

/** The history after running a line: a repeated line moves to the end; the oldest drop out. */
export function pushHistory(history: string[], line: string): string[] {
  return [...history.filter((entry) => entry !== line), line].slice(-HISTORY_LIMIT);
}

export function appendBlock(blocks: TerminalBlock[], block: TerminalBlock): TerminalBlock[] {
  return [...blocks.slice(-KEPT_BLOCKS), block];
}

/** Output longer than the limit keeps its longest prefix that ends on a whole character. */
export function capOutput(text: string): string {
  // Three bytes per UTF-16 unit at most: shorter texts cannot exceed the limit.
  if (text.length * 3 <= OUTPUT_BYTE_LIMIT) return text;
  const buffer = new Uint8Array(OUTPUT_BYTE_LIMIT);
  const { read } = new TextEncoder().encodeInto(text, buffer);
  if (read >= text.length) return text;
  return text.slice(0, read) + "\n… (truncated)";
}

/** What a finished block shows for an answer of p4_console. */
export function consoleOutputText(answer: string, noOutput: string): string {
  const text = answer.trimEnd();
  return text ? capOutput(text) : noOutput;
}
