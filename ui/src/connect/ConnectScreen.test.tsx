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

  const leave = (id: string) =>
    act(() => input(id).dispatchEvent(new FocusEvent("focusout", { bubbles: true })));

  test("a failed listing for the same server and user keeps their list", async () => {
    shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
    mount();
    await settle();
    shell.answer("p4_clients", () => Promise.reject("Connect to server failed"));
    leave("connect-user");
    await settle();
    expect(shell.calls).toHaveLength(2);
    expect(workspaceTrigger().textContent).toContain("ann-ws");
    expect(view.container.textContent).not.toContain("Connect to server failed");
  });

  test.each([
    ["server", "connect-server", "ssl:other:1666", { port: "ssl:other:1666", user: "ann" }],
    ["user", "connect-user", "bob", { port: "ssl:h:1666", user: "bob" }],
  ])(
    "a new %s drops the list: the text field returns until the new pair lists",
    async (_what, id, value, asked) => {
      shell.answer("p4_clients", () => Promise.resolve(WORKSPACES));
      mount();
      await settle();
      shell.answer("p4_clients", () => Promise.reject("Password must be set"));
      type(input(id), value);
      expect(workspaceTrigger().tagName).toBe("INPUT");
      expect(input("connect-workspace").value).toBe("ann-ws");
      leave(id);
      await settle();
      expect(shell.calls.at(-1)).toEqual({ command: "p4_clients", args: asked });
      type(input("connect-workspace"), "typed-ws");
      expect(input("connect-workspace").value).toBe("typed-ws");

      shell.answer("p4_clients", () => Promise.resolve([{ client: "other-ws", Root: "/o" }]));
      leave(id);
      await settle();
      expect(workspaceTrigger().tagName).toBe("BUTTON");
    },
  );

  test("a listing that answers after the server changed is dropped", async () => {
    const late = deferred<P4Record[]>();
    shell.answer("p4_clients", () => late.promise);
    mount();
    type(input("connect-server"), "ssl:other:1666");
    late.resolve(WORKSPACES);
    await settle();
    expect(workspaceTrigger().tagName).toBe("INPUT");
    expect(input("connect-workspace").value).toBe("");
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

describe("sign-in without a workspace", () => {
  // The listing before the login fails, as it does on a server that asks for a password first.
  const signInBlank = async (afterLogin: P4Record[]) => {
    shell.answer("p4_clients", () =>
      Promise.reject("Perforce password (P4PASSWD) invalid or unset."),
    );
    shell.answer("p4_login", () => {
      shell.answer("p4_clients", () => Promise.resolve(afterLogin));
      return Promise.resolve({ clientName: "build-host" });
    });
    mount();
    await settle();
    type(input("connect-password"), "pw");
    click(view.get("connect-submit"));
    await settle();
  };

  test("the only workspace is taken before the main window opens", async () => {
    shell.answer("p4_switch_client", () => Promise.resolve({ clientName: "ann-ws" }));
    await signInBlank([WORKSPACES[0]]);
    expect(shell.calls.filter((call) => call.command === "p4_switch_client")).toEqual([
      { command: "p4_switch_client", args: { client: "ann-ws" } },
    ]);
    expect(onDone).toHaveBeenCalledWith(
      { clientName: "ann-ws" },
      { server: "ssl:h:1666", user: "ann", client: "ann-ws" },
    );
  });

  test("one of several is asked for; the chosen one signs in", async () => {
    await signInBlank(WORKSPACES);
    expect(onDone).not.toHaveBeenCalled();
    expect(view.get("connect-error").textContent).toContain("Choose the workspace to open.");
    click(workspaceTrigger());
    click([...view.container.querySelectorAll(".xsel-item")][1]);
    shell.answer("p4_login", () => Promise.resolve({ clientName: "ann-tools" }));
    click(view.get("connect-submit"));
    await settle();
    expect(shell.calls.at(-1)).toEqual({
      command: "p4_login",
      args: { port: "ssl:h:1666", user: "ann", password: "pw", client: "ann-tools" },
    });
    expect(onDone).toHaveBeenCalledWith(
      { clientName: "ann-tools" },
      { server: "ssl:h:1666", user: "ann", client: "ann-tools" },
    );
  });

  test("a user without workspaces is told so and stays on the Connect screen", async () => {
    await signInBlank([]);
    expect(onDone).not.toHaveBeenCalled();
    expect(view.get("connect-error").textContent).toContain("ann has no workspace on this server.");
  });
});
