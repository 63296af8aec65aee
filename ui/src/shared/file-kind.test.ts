import { describe, expect, test } from "vitest";
import { fileKind, isTextFile } from "./file-kind";

describe("file kinds", () => {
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
});
