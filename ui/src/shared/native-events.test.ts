import { beforeEach, describe, expect, test, vi } from "vitest";
import { holdSubscription, listenDragDrop, listenNative } from "./native-events";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";

let shell: ShellMock;
beforeEach(() => {
  shell = installShellMock();
});

describe("subscription lifetime", () => {
  test("ending before the shell confirms still ends the subscription once it does", async () => {
    const confirm = deferred<() => void>();
    const unlisten = vi.fn();
    const end = holdSubscription(confirm.promise);
    end();
    expect(unlisten).not.toHaveBeenCalled();
    confirm.resolve(unlisten);
    await confirm.promise;
    await Promise.resolve();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  test("ending after confirmation ends it at once, and only once", async () => {
    const unlisten = vi.fn();
    const end = holdSubscription(Promise.resolve(unlisten));
    await Promise.resolve();
    end();
    end();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  test("no handler runs after the end, even if the shell still delivers", async () => {
    const seen: unknown[] = [];
    const end = listenNative("p4-log", (payload) => seen.push(payload));
    await Promise.resolve();
    const handler = [...shell.listeners.get("p4-log")!][0];
    shell.emit("p4-log", { cmd: "p4 opened", count: 1, err: null, ok: true });
    end();
    handler({ event: "p4-log", payload: { cmd: "late" } });
    expect(seen).toEqual([{ cmd: "p4 opened", count: 1, err: null, ok: true }]);
    expect(shell.listeners.get("p4-log")!.size).toBe(0);
  });

  test("drag-and-drop payloads reach the handler until the end", async () => {
    const seen: unknown[] = [];
    const end = listenDragDrop((payload) => seen.push(payload.type));
    await Promise.resolve();
    shell.emit("drag-drop", { type: "over" });
    shell.emit("drag-drop", { type: "drop", paths: ["/w/a.txt"] });
    end();
    shell.emit("drag-drop", { type: "leave" });
    expect(seen).toEqual(["over", "drop"]);
  });
});
