import { describe, expect, test } from "vitest";
import { appendBuildLine, appendLogEntry, nextTransfer, type LogEntry } from "./event-lists";

describe("event lists", () => {
  test("601 log events leave entries 2 to 601", () => {
    let list: LogEntry[] = [];
    for (let id = 1; id <= 601; id++) {
      list = appendLogEntry(list, { cmd: `p4 run ${id}`, count: 0, err: null, ok: true }, id);
    }
    expect(list).toHaveLength(600);
    expect(list[0].id).toBe(2);
    expect(list.at(-1)).toEqual({ cmd: "p4 run 601", count: 0, err: null, ok: true, id: 601 });
  });

  test("the 4,002nd build line leaves the last 4,000 earlier lines plus the new one", () => {
    let lines: string[] = [];
    for (let n = 1; n <= 4002; n++) lines = appendBuildLine(lines, `line ${n}`);
    expect(lines).toHaveLength(4001);
    expect(lines[0]).toBe("line 2");
    expect(lines.at(-1)).toBe("line 4002");
  });

  test("a transfer event sets the running transfer; the done event clears it", () => {
    expect(nextTransfer({ op: "sync", count: 3, done: false, file: "//d/a" })).toEqual({
      op: "sync",
      count: 3,
      file: "//d/a",
    });
    expect(nextTransfer({ op: "sync", count: 9, done: true })).toBeNull();
  });
});
