import { afterEach, describe, expect, test, vi } from "vitest";
import { loadLanguage } from "../shared/language";
import {
  clearSession,
  loadEditorId,
  loadScope,
  loadSession,
  saveEditorId,
  saveScope,
  saveSession,
} from "./session-store";

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("stored session", () => {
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
});
