import { describe, expect, test } from "vitest";
import {
  appendBlock,
  capOutput,
  consoleOutputText,
  pushHistory,
  splitConsoleLine,
  terminalCompletions,
  type TerminalBlock,
} from "./terminal-rules";

describe("splitConsoleLine", () => {
  test.each([
    ["describe -s 1234", ["describe", "-s", "1234"]],
    ['files "//depot/My Game/a.txt"', ["files", "//depot/My Game/a.txt"]],
    ['x "" y', ["x", "", "y"]],
    ['change -d"some text"', ["change", '-d"some text']],
    ['changes -m 5 "', ["changes", "-m", "5"]],
    ["  info\t ", ["info"]],
    ["it's a\\b", ["it's", "a\\b"]],
    ['a"b c"d', ['a"b c"d']],
  ])("%s", (line, args) => {
    expect(splitConsoleLine(line)).toEqual(args);
  });
});

describe("terminalCompletions", () => {
  test.each([
    ["ch", ["change", "changes"]],
    ["change", ["changes"]],
    ["CH", ["change", "changes"]],
    ["changes", []],
    ["p4 ch", []],
    ["ch ", []],
    ["", []],
    ["zz", []],
    ["s", ["shelve", "sizes", "status", "stream", "streams", "submit", "sync"]],
    ["c", ["change", "changes", "client", "clients", "counter", "counters"]],
    ["d", ["delete", "depot", "depots", "describe", "diff", "dirs"]],
  ])("%j offers %j", (input, names) => {
    expect(terminalCompletions(input)).toEqual(names);
  });
});

describe("history and blocks", () => {
  test("a repeated line moves to the end; the 101st distinct line drops the oldest", () => {
    expect(pushHistory(["opened", "info"], "opened")).toEqual(["info", "opened"]);
    const full = Array.from({ length: 100 }, (_, i) => `line ${i}`);
    const next = pushHistory(full, "line 100");
    expect(next).toHaveLength(100);
    expect(next[0]).toBe("line 1");
    expect(next.at(-1)).toBe("line 100");
  });

  test("the 202nd block drops the oldest, keeping the newest", () => {
    const block = (id: number): TerminalBlock => ({
      id,
      cmd: "",
      text: "",
      running: false,
      err: false,
    });
    let blocks: TerminalBlock[] = [];
    for (let id = 1; id <= 202; id++) blocks = appendBlock(blocks, block(id));
    expect(blocks).toHaveLength(201);
    expect(blocks[0]!.id).toBe(2);
    expect(blocks.at(-1)!.id).toBe(202);
  });
});

describe("output text", () => {
  test("trailing white space goes, leading stays; nothing left reads (no output)", () => {
    expect(consoleOutputText("  a\n b \n\n", "(no output)")).toBe("  a\n b");
    expect(consoleOutputText("\n \n", "(no output)")).toBe("(no output)");
    expect(consoleOutputText("", "(no output)")).toBe("(no output)");
  });

  test("output over 2,000,000 bytes keeps its longest whole-character prefix", () => {
    const ascii = "a".repeat(2_000_000);
    expect(capOutput(ascii)).toBe(ascii);
    expect(capOutput(ascii + "b")).toBe(ascii + "\n… (truncated)");
    // Five bytes a pair: exactly 400,000 pairs fit.
    const wide = "ж€".repeat(400_001);
    const capped = capOutput(wide);
    expect(capped.endsWith("\n… (truncated)")).toBe(true);
    const kept = capped.slice(0, -"\n… (truncated)".length);
    expect(new TextEncoder().encode(kept).length).toBe(2_000_000);
    expect(wide.startsWith(kept)).toBe(true);
    // A four-byte character is never cut in half.
    const emoji = "a".repeat(1_999_998) + "😀";
    expect(capOutput(emoji)).toBe("a".repeat(1_999_998) + "\n… (truncated)");
  });
});
