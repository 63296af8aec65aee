import { describe, expect, test } from "vitest";
import { heldByOthers } from "./opened-rules";

describe("files held by others", () => {
  test("own openings are skipped by user and workspace, the rest mapped by depot path", () => {
    const held = heldByOthers(
      [
        { depotFile: "//a", user: "ANN", client: "ann-ws" },
        { depotFile: "//a", user: "ann", client: "ann-laptop" },
        { depotFile: "//b", user: "bob", client: "bob-ws", ourLock: "" },
        { depotFile: "//c", client: "x" },
        { user: "bob", client: "bob-ws" },
        { depotFile: "//b", user: "cy", client: "cy-ws" },
      ],
      "ann",
      "Ann-WS",
    );
    expect(Object.fromEntries(held)).toEqual({
      "//a": { user: "ann", locked: false },
      "//b": { user: "cy", locked: false },
      "//c": { user: "?", locked: false },
    });
    expect(
      heldByOthers([{ depotFile: "//l", user: "bob", ourLock: "" }], "ann", "w").get("//l"),
    ).toEqual({ user: "bob", locked: true });
  });

  test("files held alike share one entry", () => {
    const held = heldByOthers(
      [
        { depotFile: "//x", user: "bob", client: "b1" },
        { depotFile: "//y", user: "bob", client: "b2" },
        { depotFile: "//z", user: "bob", client: "b1", ourLock: "" },
      ],
      "ann",
      "ann-ws",
    );
    expect(held.get("//x")).toBe(held.get("//y"));
    expect(held.get("//z")).toEqual({ user: "bob", locked: true });
  });
});
