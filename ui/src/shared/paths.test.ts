import { describe, expect, test } from "vitest";
import { folderName, splitPath } from "./paths";

describe("paths", () => {
  test.each([
    ["C:\\work\\game\\Hero.cpp", "Hero.cpp", "C:/work/game/"],
    ["//depot/main/Hero.cpp", "Hero.cpp", "//depot/main/"],
    ["Hero.cpp", "Hero.cpp", ""],
    ["", "(unknown)", ""],
    [undefined, "(unknown)", ""],
  ])("splitPath(%s)", (path, name, dir) => {
    expect(splitPath(path)).toEqual({ name, dir });
  });

  test("folderName takes the last component, ignoring trailing slashes", () => {
    expect(folderName("//depot/main/Content///")).toBe("Content");
    expect(folderName("//depot/main")).toBe("main");
    expect(folderName("")).toBe("");
  });
});
