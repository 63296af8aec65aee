import { describe, expect, test } from "vitest";
import { cardFiles, commitDescription, commitPaths, draftsUsed } from "./commit-rules";

describe("commit", () => {
  const opened = [
    { depotFile: "//c", change: "default" },
    { depotFile: "//a" },
    { depotFile: "//p", change: "12" },
    { depotFile: "//b", change: "default" },
  ];
  test("takes ticked default-changelist files in list order, ticks in other changelists ignored", () => {
    expect(commitPaths(opened, new Set(["//a", "//b", "//p"]))).toEqual(["//a", "//b"]);
  });
  test.each([
    ["  Fix jump  ", "", "Fix jump"],
    ["  Fix jump  ", " \n Tuned the arc.\n\n ", "Fix jump\n\nTuned the arc."],
    ["Fix", "   ", "Fix"],
  ])("summary %j and body %j give %j", (summary, body, expected) => {
    expect(commitDescription({ summary, body })).toBe(expected);
  });
  test.each([
    [{ summary: "a", body: "b" }, { summary: "a", body: "b" }, true],
    [{ summary: "a!", body: "b" }, { summary: "a", body: "b" }, false],
    [{ summary: "a", body: "b" }, null, false],
  ])("drafts %j after commit %j are used: %s", (drafts, last, used) => {
    expect(draftsUsed(drafts, last)).toBe(used);
  });
  test("a card holds the files of its number, compared as text", () => {
    expect(cardFiles(opened, "12").map((r) => r.depotFile)).toEqual(["//p"]);
    expect(cardFiles(opened, "13")).toEqual([]);
  });
});
