import { describe, expect, test } from "vitest";
import { frameKeyAction } from "./frame-keys";
import {
  chosenEditor,
  draggedLeftWidth,
  folderSegments,
  parentFolder,
  serverText,
  serverVersionShort,
  storedWidth,
} from "./frame-rules";

describe("server text", () => {
  test.each([
    ["ssl:host:1666", "host:1666"],
    ["SSL:host:1666", "host:1666"],
    ["tcp6:ssl:host:1666", "ssl:host:1666"],
    ["ssl4:h:1", "h:1"],
    ["host:1666", "host:1666"],
  ])("%s shows as %s", (server, shown) => {
    expect(serverText({ server, user: "", client: "" }, {}, "connected")).toBe(shown);
  });
  test("falls back to the info's address, then the given word", () => {
    expect(serverText(null, { serverAddress: "tcp:x:1" }, "connected")).toBe("x:1");
    expect(serverText(null, {}, "connected")).toBe("connected");
  });
});

describe("editor in force", () => {
  const editor = (id: string) => ({ id, name: id.toUpperCase(), exe: "", args: [] });
  test.each([
    [["default", "vscode", "rider"], "rider", "rider"],
    [["default", "vscode", "rider"], "gone", "vscode"],
    [["default", "rider"], "", "rider"],
    [["default"], "", "default"],
  ])("of %j with %j stored: %s", (ids, stored, expected) => {
    expect(chosenEditor(ids.map(editor), stored)?.id).toBe(expected);
  });
  test("none without editors", () => expect(chosenEditor([], "x")).toBeUndefined());
});

describe("stored widths", () => {
  test.each([
    ["290", 290],
    ["279", 380],
    ["abc", 380],
    ["", 380],
    [null, 380],
  ])("%j gives %d", (text, width) => expect(storedWidth(text, 280, 380)).toBe(width));
});

describe("dragging the left pane", () => {
  test.each([
    ["wide frame", 380, 40, 1600, 420],
    ["wide frame, below the minimum", 380, -200, 1600, 300],
    ["wide frame, up to the right pane's 420 px", 380, 900, 1600, 1175],
    // A 900 px window at 150 %: 600 px of frame leave 355 px, where the pane is shown.
    ["narrow zoomed frame, from where it is shown", 380, -10, 600, 345],
    ["narrow zoomed frame, no wider than its room", 380, 30, 600, 355],
    ["frame with less room than the minimum", 380, 20, 500, 300],
  ])("%s", (_name, asked, dx, frame, width) => {
    expect(draggedLeftWidth(asked, dx, frame)).toBe(width);
  });
});

describe("folders", () => {
  test.each([
    ["", [], ""],
    ["//depot", ["depot"], ""],
    ["//depot/Game", ["depot", "Game"], "//depot"],
    ["//depot//Game/", ["depot", "Game"], "//depot"],
  ])("%j", (path, segments, parent) => {
    expect(folderSegments(path)).toEqual(segments);
    expect(parentFolder(path)).toBe(parent);
  });
  test.each([
    ["P4D/LINUX26X86_64/2023.2/2468153 (2023/07/19)", "2023.2"],
    ["", "—"],
    ["P4D/linux", "—"],
  ])("server version %j shows %j", (version, shown) => {
    expect(serverVersionShort(version)).toBe(shown);
  });
});

describe("keys", () => {
  test.each([
    [{ code: "KeyL", ctrl: true, typing: true }, { action: "log" }],
    [{ code: "Backquote", ctrl: true, typing: true }, { action: "terminal" }],
    [{ code: "F5", ctrl: false, typing: false }, { action: "refresh" }],
    [{ code: "F5", ctrl: false, typing: true }, { action: null }],
    [{ code: "KeyS", ctrl: true, typing: false }, { action: "submitAll" }],
    [{ code: "KeyS", ctrl: true, typing: true }, null],
    [{ code: "KeyG", ctrl: true, typing: false }, { action: "getLatest" }],
    [{ code: "KeyB", ctrl: true, typing: false }, { action: "build" }],
    [{ code: "KeyR", ctrl: true, typing: false }, { action: "rescan" }],
    [{ code: "KeyG", ctrl: false, typing: false }, null],
  ])("%j → %j", (key, expected) => expect(frameKeyAction(key)).toEqual(expected));
});
