import { afterEach, describe, expect, test, vi } from "vitest";
import { describeFiles } from "../changes/describe-files";
import { fileKind, isTextFile } from "./file-kind";
import { formatTime } from "./format-time";
import { loadLanguage } from "./language";
import { folderName, splitPath } from "./paths";
import {
  clearSession,
  loadEditorId,
  loadScope,
  loadSession,
  saveEditorId,
  saveScope,
  saveSession,
} from "../connect/session-store";
import { statusGlyph } from "../frame/status-glyph";

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("file helpers", () => {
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

  test.each([
    ["Mesh.FBX", "model"],
    ["//d/Level.umap", "uasset"],
    ["photo.JPEG", "image"],
    ["Makefile", "code"],
    ["a.cpp", "code"],
  ])("fileKind(%s) is %s", (name, kind) => {
    expect(fileKind(name)).toBe(kind);
  });

  test.each([
    [".gitignore", true],
    ["Game.uproject", true],
    ["DATA.JSON", true],
    ["mesh.obj", false],
    ["README", false],
    ["archive.7z", false],
    ["notes.unknown", false],
  ])("isTextFile(%s) is %s", (name, text) => {
    expect(isTextFile(name)).toBe(text);
  });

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
  });
});

describe("stored values", () => {
  test("a session round-trips and is removed on clear", () => {
    saveSession({ server: "ssl:h:1666", user: "ann", client: "ann-ws" });
    expect(localStorage.getItem("cvn-session")).toBe(
      '{"server":"ssl:h:1666","user":"ann","client":"ann-ws"}',
    );
    expect(loadSession()).toEqual({ server: "ssl:h:1666", user: "ann", client: "ann-ws" });
    clearSession();
    expect(loadSession()).toBeNull();
  });

  test.each(["", "{not json", "null", '"text"'])("a stored session %j counts as none", (text) => {
    localStorage.setItem("cvn-session", text);
    expect(loadSession()).toBeNull();
  });

  test("the working folder is kept per workspace, and an empty name has none", () => {
    saveScope("ann-ws", "//depot/game");
    saveScope("", "//depot/other");
    expect(loadScope("ann-ws")).toBe("//depot/game");
    expect(loadScope("bob-ws")).toBe("");
    expect(loadScope("")).toBe("");
  });

  test("storage that throws gives defaults and swallows writes", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("storage disabled");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(() => {
      throw new Error("storage disabled");
    });
    expect(() => saveSession({ server: "s", user: "u", client: "c" })).not.toThrow();
    expect(() => saveEditorId("code")).not.toThrow();
    expect(() => clearSession()).not.toThrow();
    expect(loadSession()).toBeNull();
    expect(loadScope("ws")).toBe("");
    expect(loadEditorId()).toBe("");
    expect(loadLanguage()).toBe("en");
  });

  test("loadLanguage accepts only the five codes", () => {
    localStorage.setItem("cvn-lang", "de");
    expect(loadLanguage()).toBe("de");
    localStorage.setItem("cvn-lang", "it");
    expect(loadLanguage()).toBe("en");
    localStorage.setItem("cvn-lang", "DE");
    expect(loadLanguage()).toBe("en");
  });
});
