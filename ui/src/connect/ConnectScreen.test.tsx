import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ConnectScreen } from "./ConnectScreen";
import type { P4Record, SavedSession } from "../shared/file-record";
import { click, press, render, settle, type, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";

const SAVED = { server: "ssl:h:1666", user: "ann", client: "" };
const WORKSPACES = [
  { client: "ann-ws", Root: "/home/ann/ws" },
  { client: "ann-tools", Root: "/home/ann/tools" },
];

let shell: ShellMock;
let view: Mounted;
let onDone: ReturnType<typeof vi.fn<(info: P4Record, session: SavedSession) => void>>;

beforeEach(() => {
  shell = installShellMock();
  shell.answer("p4_clients", () => Promise.resolve([]));
  onDone = vi.fn();
});
afterEach(() => view?.unmount());

function mount(initial: SavedSession | null = SAVED) {
  view = render(
    <ConnectScreen
      light={false}
      onToggleTheme={() => undefined}
      initial={initial}
      onDone={onDone}
    />,
  );
}

const input = (id: string) => view.get(id) as HTMLInputElement;
const workspaceTrigger = () => view.get("connect-workspace");

describe("workspace list", () => {
  test("lists at once with the stored server and user, and picks the first workspace", async () => {
    shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
    mount();
    expect(shell.calls).toEqual([
      { command: "p4_clients", args: { port: "ssl:h:1666", user: "ann" } },
    ]);
    await settle();
    expect(workspaceTrigger().tagName).toBe("BUTTON");
    expect(workspaceTrigger().textContent).toContain("ann-ws");
  });

  test("a name already in the field stays, even when it matches no workspace", async () => {
    shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
    mount({ ...SAVED, client: "old-ws" });
    await settle();
    expect(workspaceTrigger().textContent).toContain("Choose workspace");
    shell.answer("p4_login", () => Promise.resolve({}));
    type(input("connect-password"), "pw");
    click(view.get("connect-submit"));
    expect(shell.calls.at(-1)!.args.client).toBe("old-ws");
    await settle();
  });

  test("leaving the User field lists again; a failure keeps the earlier list", async () => {
    shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
    mount();
    await settle();
    shell.answer("p4_clients", () => Promise.reject("Connect to server failed"));
    type(input("connect-user"), "bob");
    act(() => input("connect-user").dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    await settle();
    expect(shell.calls.at(-1)).toEqual({
      command: "p4_clients",
      args: { port: "ssl:h:1666", user: "bob" },
    });
    expect(workspaceTrigger().textContent).toContain("ann-ws");
    expect(view.container.textContent).not.toContain("Connect to server failed");
  });

  test("without workspaces the field is a text input with its hint", async () => {
    shell.answer("p4_clients", () => Promise.resolve([]));
    mount();
    await settle();
    expect(input("connect-workspace").placeholder).toBe("workspace name (not a folder path!)");
  });

  test("the drop-down chooses on click and closes on Escape or a press outside without a change", async () => {
    shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
    mount();
    await settle();
    click(workspaceTrigger());
    const items = view.container.querySelectorAll(".xsel-item");
    expect(items[0].textContent).toContain("/home/ann/ws");
    press(document, { key: "Escape" });
    expect(view.container.querySelector(".xsel-list")).toBeNull();
    click(workspaceTrigger());
    act(() => document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
    expect(view.container.querySelector(".xsel-list")).toBeNull();
    expect(workspaceTrigger().textContent).toContain("ann-ws");
    click(workspaceTrigger());
    click(view.container.querySelectorAll(".xsel-item")[1]);
    expect(workspaceTrigger().textContent).toContain("ann-tools");
  });
});

describe("signing in", () => {
  test("sends the fields exactly as typed and hands the result on", async () => {
    shell.answer("p4_clients", () => Promise.resolve([]));
    shell.answer("p4_login", () => Promise.resolve({ clientName: " ws " }));
    mount();
    type(input("connect-server"), " ssl:h:1666 ");
    type(input("connect-workspace"), " ws ");
    type(input("connect-password"), "pw ");
    click(view.get("connect-submit"));
    await settle();
    expect(shell.calls.at(-1)).toEqual({
      command: "p4_login",
      args: { port: " ssl:h:1666 ", user: "ann", password: "pw ", client: " ws " },
    });
    expect(onDone).toHaveBeenCalledWith(
      { clientName: " ws " },
      { server: " ssl:h:1666 ", user: "ann", client: " ws " },
    );
  });

  test("an empty password disables the button, but Enter in the Password field still signs in", async () => {
    mount();
    expect((view.get("connect-submit") as HTMLButtonElement).disabled).toBe(true);
    press(input("connect-password"), { key: "Enter" });
    expect(shell.calls.at(-1)).toEqual({
      command: "p4_login",
      args: { port: "ssl:h:1666", user: "ann", password: "", client: "" },
    });
    await settle();
  });

  test("a refusal shows the server's text in place; the box goes when a new sign-in starts", async () => {
    const text = "Password invalid.\n'login' not necessary, no password set for this user.";
    shell.answer("p4_login", () => Promise.reject(text));
    mount();
    type(input("connect-password"), "wrong");
    click(view.get("connect-submit"));
    await settle();
    expect(view.get("connect-error").textContent).toContain(text);
    expect(input("connect-password").value).toBe("wrong");
    expect(onDone).not.toHaveBeenCalled();

    const answer = deferred<unknown>();
    shell.answer("p4_login", () => answer.promise);
    click(view.get("connect-submit"));
    expect(view.find("connect-error")).toBeNull();
    expect(view.get("connect-submit").textContent).toContain("Connecting…");
    expect((view.get("connect-submit") as HTMLButtonElement).disabled).toBe(true);
    answer.reject(new Error("boom"));
    await settle();
    expect(view.get("connect-error").textContent).toContain("Error: boom");
  });

  test("the server's text is shown as text, never as markup", async () => {
    shell.answer("p4_login", () => Promise.reject("<img src=x onerror=alert(1)>"));
    mount();
    type(input("connect-password"), "pw");
    click(view.get("connect-submit"));
    await settle();
    expect(view.get("connect-error").querySelector("img")).toBeNull();
    expect(view.get("connect-error").textContent).toContain("<img src=x onerror=alert(1)>");
  });
});
