// An expired ticket: the window says so, signs in again to the same place and keeps what is on screen.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { isSessionExpiry } from "../shared/session-expiry";
import {
  advance,
  callsOf,
  mountMainWindow,
  SESSION,
  type MountedMainWindow,
} from "../test/main-window";
import { click, settle, type } from "../test/render";

const EXPIRED = "Your session has expired, please login again.";
const A = { depotFile: "//depot/Game/A.cpp", action: "edit", change: "default" };

test.each([
  [EXPIRED, true],
  ["Perforce client error:\nPerforce password (P4PASSWD) invalid or unset.", true],
  ["Your session was logged out, please login again.", true],
  ["Connect to server failed; check $P4PORT.", false],
  [null, false],
])("%j is an expired session: %s", (text, expected) => {
  expect(isSessionExpiry(text)).toBe(expected);
});

describe("main window", () => {
  let mounted: MountedMainWindow;
  beforeEach(async () => {
    vi.useFakeTimers();
    mounted = await mountMainWindow({ opened: [A], changes: [] }, (shell) => {
      shell.answer("read_depot", () => Promise.resolve(new TextEncoder().encode("int a;\n")));
      shell.answer("p4_diff", () => Promise.resolve(""));
    });
  });
  afterEach(() => {
    mounted.view.unmount();
    vi.useRealTimers();
    localStorage.clear();
  });

  // What the native side reports for each refused run, beside the command's own failure.
  const refuse = (command: string, cmd: string) => {
    mounted.shell.answer(command, () => {
      act(() => mounted.shell.emit("p4-log", { cmd, count: 0, ok: false, err: EXPIRED }));
      return Promise.reject(EXPIRED);
    });
  };

  test("a refused poll offers to sign in again instead of retrying for ever; the new ticket keeps the screen", async () => {
    const { view, shell, props } = mounted;
    await settle();
    // The user's work on screen: a draft, the viewed file, changed text in the editor.
    type(view.get("commit-summary") as HTMLInputElement, "Forge lights");
    click(view.container.querySelector(`[data-testid="file-row"][data-depot="${A.depotFile}"]`)!);
    await settle();
    click(view.get("code-edit"));
    type(view.get("code-editor") as HTMLTextAreaElement, "int changed;\n");

    refuse("p4_latest_change", "p4 changes -s submitted -m 1 //...");
    await advance(20000);
    expect(view.find("offline-banner")).toBeNull();
    expect(view.get("session-banner").textContent).toContain(
      "Your session on the server has expired.",
    );

    click(view.get("sign-in-again"));
    shell.answer("p4_login", () => Promise.reject("Password invalid."));
    type(view.get("sign-in-password") as HTMLInputElement, "wrong");
    click(view.get("sign-in-submit"));
    await settle();
    expect(view.get("sign-in-error").textContent).toContain("Password invalid.");

    const renewed = { clientName: "ann-ws", userName: "ann", serverAddress: "h:1666" };
    shell.answer("p4_login", () => Promise.resolve(renewed));
    shell.answer("p4_latest_change", () => Promise.resolve({ change: "1", user: "ann" }));
    const refreshes = callsOf(shell, "p4_opened").length;
    type(view.get("sign-in-password") as HTMLInputElement, "secret");
    click(view.get("sign-in-submit"));
    await settle();
    expect(callsOf(shell, "p4_login").at(-1)).toEqual({
      port: SESSION.server,
      user: SESSION.user,
      password: "secret",
      client: SESSION.client,
    });
    expect(props.onInfo).toHaveBeenCalledWith(renewed);
    expect(view.find("sign-in-dialog")).toBeNull();
    expect(view.find("session-banner")).toBeNull();
    expect(callsOf(shell, "p4_opened").length).toBe(refreshes + 1);
    expect((view.get("commit-summary") as HTMLInputElement).value).toBe("Forge lights");
    expect((view.get("code-editor") as HTMLTextAreaElement).value).toBe("int changed;\n");
  });

  test("any run refused for the ticket shows the banner; a lost server still shows the offline one", async () => {
    const { view, shell } = mounted;
    await settle();
    refuse("p4_opened", "p4 opened //...");
    click(view.get("refresh"));
    await settle();
    expect(view.find("session-banner")).not.toBeNull();

    shell.answer("p4_latest_change", () =>
      Promise.reject("Connect to server failed; check $P4PORT."),
    );
    await advance(20000);
    // The expired session is what the user can act on; it stays the one shown.
    expect(view.find("session-banner")).not.toBeNull();
    expect(view.find("offline-banner")).toBeNull();
  });
});
