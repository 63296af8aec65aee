import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { AppRoot } from "./AppRoot";
import { advance, render, settle, click, type, type Mounted } from "./test/render";
import { after, installShellMock, type ShellMock } from "./test/shell-mock";

const INFO = { clientName: "ann-ws", userName: "ann", serverAddress: "h:1666" };
const SAVED = { server: "ssl:h:1666", user: "ann", client: "ann-ws" };

let shell: ShellMock;
let view: Mounted;

beforeEach(() => {
  vi.useFakeTimers();
  shell = installShellMock();
  shell.answer("p4_clients", () => Promise.resolve([]));
});

afterEach(() => {
  view?.unmount();
  vi.useRealTimers();
  localStorage.clear();
});

const screen = () =>
  view.find("main-window") ? "main" : view.find("connect-screen") ? "connect" : "splash";

describe("start-up", () => {
  test("without a stored session the Connect screen comes after 900 ms, and nothing is sent before", async () => {
    view = render(<AppRoot />);
    await advance(899);
    expect(screen()).toBe("splash");
    expect(shell.calls).toEqual([]);
    await advance(1);
    expect(screen()).toBe("connect");
  });

  test.each([
    [200, 1000],
    [3000, 3000],
  ])(
    "a restore answering after %d ms shows the main window at %d ms",
    async (answerMs, shownMs) => {
      localStorage.setItem("cvn-session", JSON.stringify(SAVED));
      shell.answer("p4_restore", after(answerMs, INFO));
      view = render(<AppRoot />);
      expect(shell.calls).toEqual([
        { command: "p4_restore", args: { port: "ssl:h:1666", user: "ann", client: "ann-ws" } },
      ]);
      await advance(shownMs - 1);
      expect(screen()).toBe("splash");
      await advance(1);
      expect(screen()).toBe("main");
      expect(view.get("connection-workspace").textContent).toBe("ann-ws");
    },
  );

  test("a restore failing at 5 s shows the prefilled Connect screen then and keeps the session", async () => {
    localStorage.setItem("cvn-session", JSON.stringify(SAVED));
    shell.answer("p4_restore", after(5000, "Connect to server failed", true));
    view = render(<AppRoot />);
    await advance(4999);
    expect(screen()).toBe("splash");
    await advance(1);
    expect(screen()).toBe("connect");
    expect((view.get("connect-server") as HTMLInputElement).value).toBe("ssl:h:1666");
    expect((view.get("connect-user") as HTMLInputElement).value).toBe("ann");
    expect(view.container.textContent).not.toContain("Connect to server failed");
    expect(localStorage.getItem("cvn-session")).toBe(JSON.stringify(SAVED));
  });

  test("the splash steps pass with time and stay on the last", async () => {
    localStorage.setItem("cvn-session", JSON.stringify(SAVED));
    shell.answer("p4_restore", after(10_000, INFO));
    view = render(<AppRoot />);
    const step = () => view.container.querySelector(".splash-step")!.textContent;
    expect(step()).toBe("Connecting to server…");
    await advance(750);
    expect(step()).toBe("Authenticating…");
    await advance(1500);
    expect(step()).toBe("Syncing state…");
    await advance(7000);
    expect(step()).toBe("Syncing state…");
  });
});

describe("sign-in and disconnect", () => {
  test("signing in stores the session; disconnecting clears it and offers the session just left", async () => {
    shell.answer("p4_login", () => Promise.resolve(INFO));
    view = render(<AppRoot />);
    await advance(900);
    type(view.get("connect-server") as HTMLInputElement, "ssl:other:1666");
    type(view.get("connect-user") as HTMLInputElement, "ann");
    type(view.get("connect-workspace") as HTMLInputElement, "ann-ws");
    type(view.get("connect-password") as HTMLInputElement, "secret");
    click(view.get("connect-submit"));
    await settle();
    expect(screen()).toBe("main");
    expect(JSON.parse(localStorage.getItem("cvn-session")!)).toEqual({
      server: "ssl:other:1666",
      user: "ann",
      client: "ann-ws",
    });

    click(view.get("menu-file"));
    click(view.get("disconnect"));
    await settle();
    expect(shell.calls).toContainEqual({ command: "p4_disconnect", args: {} });
    expect(localStorage.getItem("cvn-session")).toBeNull();
    expect(screen()).toBe("connect");
    const field = (id: string) => (view.get(id) as HTMLInputElement).value;
    expect([field("connect-server"), field("connect-user"), field("connect-workspace")]).toEqual([
      "ssl:other:1666",
      "ann",
      "ann-ws",
    ]);
    expect(field("connect-password")).toBe("");
  });

  test("a failing disconnect still lands on the Connect screen", async () => {
    localStorage.setItem("cvn-session", JSON.stringify(SAVED));
    shell.answer("p4_restore", () => Promise.resolve(INFO));
    shell.answer("p4_disconnect", () => Promise.reject("No active connection"));
    view = render(<AppRoot />);
    await advance(1000);
    click(view.get("menu-file"));
    click(view.get("disconnect"));
    await settle();
    expect(screen()).toBe("connect");
    expect((view.get("connect-user") as HTMLInputElement).value).toBe("ann");
  });
});
