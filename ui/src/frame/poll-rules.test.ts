import { describe, expect, test } from "vitest";
import { announcesSubmitter, noticeLatestChange } from "./poll-rules";

describe("latest-change poll", () => {
  const fresh = { lastSeen: "", primed: false };
  const primed = { lastSeen: "40", primed: true };
  test.each([
    ["the first answer is only remembered", fresh, { change: "40", user: "bob" }, primed, null],
    [
      "a greater number is reported",
      primed,
      { change: "41", user: "bob" },
      { lastSeen: "41", primed: true },
      { user: "bob", change: "41" },
    ],
    [
      "numbers compare as numbers, not text",
      { lastSeen: "9", primed: true },
      { change: "10" },
      { lastSeen: "10", primed: true },
      { user: "someone", change: "10" },
    ],
    ["a smaller number changes nothing", primed, { change: "39", user: "bob" }, primed, null],
    ["an answer without a change changes nothing", primed, { user: "bob" }, primed, null],
    ["no answer changes nothing", primed, null, primed, null],
  ])("%s", (_name, memory, answer, nextMemory, newer) => {
    expect(noticeLatestChange(memory, answer)).toEqual({ memory: nextMemory, newer });
  });

  test("the user's own submissions are not announced, whatever the case", () => {
    expect(announcesSubmitter("Alice", "alice")).toBe(false);
    expect(announcesSubmitter("bob", "alice")).toBe(true);
  });
});
