import { describe, expect, test } from "vitest";
import { describeFiles } from "./describe-files";

describe("described files", () => {
  test("describeFiles stops at the first missing number and defaults the action", () => {
    const record = {
      depotFile0: "//d/a",
      action0: "add",
      rev0: "1",
      depotFile1: "//d/b",
      depotFile3: "//d/d",
      action3: "delete",
    };
    expect(describeFiles(record)).toEqual([
      { depotFile: "//d/a", action: "add", rev: "1" },
      { depotFile: "//d/b", action: "edit", rev: "" },
    ]);
  });
});
