import { describe, expect, test } from "vitest";
import { statusGlyph } from "./status-glyph";

describe("status glyph", () => {
  test.each([
    ["move/add", "+", "st-a"],
    ["add", "+", "st-a"],
    ["move/delete", "\u2212", "st-d"],
    ["DELETE", "\u2212", "st-d"],
    ["edit", "±", "st-e"],
    ["integrate", "±", "st-e"],
    ["", "±", "st-e"],
    [undefined, "±", "st-e"],
  ])("statusGlyph(%s)", (action, ch, cls) => {
    expect(statusGlyph(action)).toEqual({ ch, cls });
  });
});
