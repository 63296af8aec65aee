import { describe, expect, test } from "vitest";
import { formatTime } from "./format-time";

describe("time format", () => {
  test("formatTime gives empty text for nothing, zero and non-numbers", () => {
    expect(formatTime(0)).toBe("");
    expect(formatTime("")).toBe("");
    expect(formatTime("soon")).toBe("");
    expect(formatTime(undefined)).toBe("");
  });

  test("formatTime writes day, month, year, hour and minute in the default locale", () => {
    const expected = new Date(1_700_000_000_000).toLocaleString(undefined, {
      day: "2-digit",
      month: "2-digit",
      year: "numeric",
      hour: "2-digit",
      minute: "2-digit",
    });
    expect(formatTime("1700000000")).toBe(expected);
    expect(formatTime(1700000000)).toContain("2023");
    expect(formatTime("1e20")).toBe(new Date(1e23).toLocaleString(undefined, {}));
  });
});
