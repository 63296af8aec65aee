import { describe, expect, test } from "vitest";
import type { FileRecord } from "../shared/file-record";
import { filterChangeKeepsView, rowClickKeepsView, rowMenuKeepsView } from "./edit-guard-rules";

const A: FileRecord = { depotFile: "//d/A.cpp" };
const B: FileRecord = { depotFile: "//d/B.txt" };
const rows = [A, B];

describe("edit guard", () => {
  test.each([
    ["the viewed row", 0, A, true],
    ["another row", 1, A, false],
    ["a row past the end", 5, A, false],
    ["any row with nothing viewed", 0, null, false],
  ])("a click on %s keeps the view: %s", (_what, index, viewed, keeps) => {
    expect(rowClickKeepsView(rows, index, viewed)).toBe(keeps);
  });

  const filter = { heldFile: null, cardFile: null, defaultFiles: rows, primaryRow: 0, viewed: A };
  test.each([
    ["a filter that keeps the viewed file in its row", { text: "A" }, true],
    ["a filter that moves another file into the kept row", { text: "B" }, false],
    ["a filter that empties the list", { text: "zzz" }, false],
    ["any filter while a held file is shown", { text: "B", heldFile: B }, true],
    ["any filter while a card file is shown", { text: "B", cardFile: B }, true],
  ])("%s", (_what, change, keeps) => {
    expect(filterChangeKeepsView({ ...filter, ...change })).toBe(keeps);
  });

  const opening = {
    selectedRows: new Set([1]),
    heldFile: null,
    cardFile: null,
    rows,
    viewed: A,
  };
  test.each([
    ["a selected row", { index: 1 }, true],
    ["the viewed row", { index: 0, selectedRows: new Set<number>() }, true],
    ["an unselected other row", { index: 1, selectedRows: new Set<number>() }, false],
    [
      "any row while a card file is shown",
      { index: 1, selectedRows: new Set<number>(), cardFile: B },
      true,
    ],
    [
      "another row while a held file is shown over a card file",
      { index: 1, selectedRows: new Set<number>(), cardFile: B, heldFile: B },
      false,
    ],
  ])("a row menu on %s keeps the view: %s", (_what, o, keeps) => {
    expect(rowMenuKeepsView({ ...opening, ...o })).toBe(keeps);
  });
});
