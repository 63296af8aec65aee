// One WebGL context for model after model: the next stage takes it back, the last one ends it.
import { afterEach, describe, expect, test, vi } from "vitest";
import { giveBackRenderer, takeRenderer } from "./shared-renderer";

const made = vi.hoisted(() => [] as { lost: boolean; calls: string[] }[]);
vi.mock("three", () => ({
  WebGLRenderer: class {
    state = { lost: false, calls: [] as string[] };
    domElement = document.createElement("canvas");
    constructor() {
      made.push(this.state);
    }
    getContext() {
      return { isContextLost: () => this.state.lost };
    }
    setSize(width: number, height: number) {
      this.state.calls.push(`setSize ${width}×${height}`);
    }
    dispose() {
      this.state.calls.push("dispose");
    }
    forceContextLoss() {
      this.state.calls.push("forceContextLoss");
    }
  },
}));

const turn = () => new Promise((next) => setTimeout(next));

afterEach(async () => {
  await turn();
  made.length = 0;
});

describe("shared renderer", () => {
  test("a stage built in the same turn takes the given-back renderer; none ends it", async () => {
    const first = takeRenderer();
    giveBackRenderer(first);
    const second = takeRenderer();
    expect(second).toBe(first);
    await turn();
    expect(made).toHaveLength(1);
    expect(made[0].calls).toEqual([]);
    giveBackRenderer(second);
  });

  test("given back and not taken, the renderer shrinks its drawing buffer, then loses its context", async () => {
    giveBackRenderer(takeRenderer());
    expect(made[0].calls).toEqual([]);
    await turn();
    expect(made[0].calls).toEqual(["setSize 1×1", "dispose", "forceContextLoss"]);
    takeRenderer();
    expect(made).toHaveLength(2);
    giveBackRenderer(takeRenderer());
  });

  test("a renderer whose context was lost is ended and made anew", async () => {
    const first = takeRenderer();
    giveBackRenderer(first);
    made[0].lost = true;
    const second = takeRenderer();
    expect(second).not.toBe(first);
    expect(made[0].calls).toContain("forceContextLoss");
    giveBackRenderer(second);
  });
});
