import { describe, expect, test } from "vitest";
import {
  OVERSCAN,
  allTicked,
  clickedSelection,
  toggledAll,
  toggledTicks,
  visibleFiles,
} from "./changes-rules";
import type { FileRecord } from "../shared/file-record";
import { keptPrimaryRow, nextTicks } from "../frame/opened-rules";
import { visibleRows } from "../shared/visible-rows";

const rows = (...paths: string[]): FileRecord[] => paths.map((depotFile) => ({ depotFile }));

describe("ticks follow depot paths across refreshes", () => {
  test.each([
    ["first load ticks every file", [], [], ["//a", "//b", "//c"], ["//a", "//b", "//c"]],
    [
      "an unticked file stays unticked, a new one comes ticked",
      ["//a", "//b"],
      ["//b"],
      ["//a", "//b", "//d"],
      ["//b", "//d"],
    ],
    [
      "a file that left the default changelist leaves the ticks",
      ["//a", "//b"],
      ["//a", "//b"],
      ["//b"],
      ["//b"],
    ],
    [
      "a file back in the default changelist is ticked as new",
      ["//b"],
      [],
      ["//a", "//b"],
      ["//a"],
    ],
  ])("%s", (_name, known, ticked, paths, expected) => {
    expect([...nextTicks(known, new Set(ticked), paths)]).toEqual(expected);
  });

  test.each([
    [5, 3, 0],
    [2, 3, 2],
    [null, 3, 0],
    [4, 0, null],
  ])("primary row %s with %d rows left becomes %s", (primary, count, expected) => {
    expect(keptPrimaryRow(primary, count)).toBe(expected);
  });
});

describe("filter", () => {
  const files = rows("//depot/Game/Hero.uasset", "//depot/My Docs/readme.md", "//depot/Mydata.txt");
  test.each([
    ["", 3],
    ["   ", 3],
    ["HERO", 1],
    [" D", 1],
    ["zzz", 0],
  ])("%j shows %d rows", (filter, count) => {
    expect(visibleFiles(files, filter)).toHaveLength(count);
  });
});

describe("row clicks", () => {
  test.each([
    ["shift ranges from the primary row", [], 3, 7, { shift: true, ctrl: false }, [3, 4, 5, 6, 7]],
    ["shift ranges backwards too", [3, 4, 5, 6, 7], 7, 5, { shift: true, ctrl: false }, [5, 6, 7]],
    ["shift without a primary row selects the row", [], null, 4, { shift: true, ctrl: false }, [4]],
    ["ctrl adds a row", [1], 1, 3, { shift: false, ctrl: true }, [1, 3]],
    ["ctrl removes a selected row", [1, 3], 3, 3, { shift: false, ctrl: true }, [1]],
    ["a plain click selects the row alone", [1, 2], 2, 5, { shift: false, ctrl: false }, [5]],
  ])("%s", (_name, selected, primary, index, keys, expected) => {
    const next = clickedSelection(new Set(selected), primary, index, keys);
    expect([...next].sort((a, b) => a - b)).toEqual(expected);
  });
});

describe("tick boxes", () => {
  const files = rows("//a", "//b", "//c", "//d");
  test("a tick on one of several selected rows applies the clicked row's new state to all", () => {
    const next = toggledTicks(new Set(["//a", "//b", "//c"]), files, new Set([1, 2, 3]), 2, "//c");
    expect([...next]).toEqual(["//a"]);
  });
  test("a tick on an unselected row changes that row alone", () => {
    const next = toggledTicks(new Set(), files, new Set([0, 1]), 3, "//d");
    expect([...next]).toEqual(["//d"]);
  });
  test("select-all touches only the shown rows; hidden ticks stay", () => {
    const shown = rows("//a", "//b");
    const ticked = new Set(["//a", "//x"]);
    expect(allTicked(ticked, shown)).toBe(false);
    const all = toggledAll(ticked, shown);
    expect([...all].sort()).toEqual(["//a", "//b", "//x"]);
    expect([...toggledAll(all, shown)]).toEqual(["//x"]);
    expect(allTicked(new Set(), [])).toBe(false);
  });
});

describe("windowed rows", () => {
  test.each([
    [0, 500, 50000, 52, 0, 14],
    [52 * 1000, 520, 50000, 52, 996, 1014],
    [52 * 49990, 520, 50000, 52, 49986, 50000],
    [0, 500, 3, 52, 0, 3],
    // The short pane's denser rows.
    [40 * 1000, 160, 50000, 40, 996, 1008],
  ])(
    "offset %d height %d of %d rows of %d px draws %d..%d",
    (offset, height, count, slot, first, end) => {
      expect(visibleRows(offset, height, count, slot, OVERSCAN)).toEqual({ first, end });
    },
  );
});
