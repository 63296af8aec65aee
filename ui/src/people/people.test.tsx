import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { click, press, render, settle, type, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { PeopleDialog } from "./PeopleDialog";
import { activityClass, filterPeople } from "./people-rules";

const NOW = Date.UTC(2026, 0, 10, 12);
const ago = (ms: number) => String(Math.floor((NOW - ms) / 1000));
const USERS = [
  { User: "alice", FullName: "Alice Archer", Email: "alice@studio.test", Access: ago(30 * 60_000) },
  { User: "bob", FullName: "Bob Baker", Email: "bob@outsource.test", Access: ago(5 * 3_600_000) },
  { User: "Carol", Email: "carol@studio.test" },
];

let shell: ShellMock;
let view: Mounted;
const flash = vi.fn();
const onClose = vi.fn();
const rows = () =>
  [...view.container.querySelectorAll<HTMLElement>('[data-testid="people-row"]')].map(
    (row) => row.dataset.user,
  );
const chips = () =>
  [...view.container.querySelectorAll<HTMLButtonElement>('[data-testid="role-chip"]')].map(
    (chip) => `${chip.textContent}${chip.className.endsWith(" on") ? "+" : ""}`,
  );
const row = (user: string) => view.container.querySelector(`[data-user="${user}"]`)!;
const chip = (group: string) => view.container.querySelector(`[data-group="${group}"]`)!;

function serve(membership: Record<string, string[]>) {
  shell.answer("p4_users", () => Promise.resolve(USERS));
  shell.answer("p4_groups", (args) => {
    const user = args.user as string;
    // One record per group and member, as the server answers.
    const names = user ? (membership[user] ?? []) : ["artists", "", "coders", "artists", "leads"];
    return Promise.resolve(names.map((group) => ({ group })));
  });
}

async function openDialog(me = "alice") {
  view = render(<PeopleDialog me={me} onClose={onClose} onFlash={flash} />);
  await settle();
}

beforeEach(() => {
  shell = installShellMock();
  flash.mockReset();
  onClose.mockReset();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  view?.unmount();
  vi.useRealTimers();
});

describe("rules", () => {
  test.each([
    [ago(30 * 60_000), "active"],
    [ago(5 * 3_600_000), "recent"],
    [ago(3 * 86_400_000), "idle"],
    [String(NOW / 1000 + 600), "active"],
    [undefined, "idle"],
    ["", "idle"],
    ["0", "idle"],
    ["soon", "idle"],
  ])("Access %j is %s", (access, activity) => {
    expect(activityClass(access, NOW)).toBe(activity);
  });

  test.each([
    ["   ", ["alice", "bob", "Carol"]],
    ["OUTSOURCE", ["bob"]],
    ["studio", ["alice", "Carol"]],
    [" baker ", ["bob"]],
    ["carol", ["Carol"]],
  ])("the filter %j lists %j", (filter, users) => {
    expect(filterPeople(USERS, filter).map((person) => person.User)).toEqual(users);
  });
});

describe("PeopleDialog", () => {
  test("lists everyone with the count, marks only the exact signed-in name, filters", async () => {
    serve({});
    await openDialog("carol");
    expect(view.container.querySelector(".ph-sub")?.textContent).toBe("3 on this depot");
    expect(rows()).toEqual(["alice", "bob", "Carol"]);
    expect(view.container.querySelector(".ur-you")).toBeNull();
    type(view.get("people-filter") as HTMLInputElement, "nobody");
    expect(view.container.querySelector(".ur-empty")?.textContent).toBe("No matches.");
    expect(view.container.querySelector(".ph-sub")?.textContent).toBe("3 on this depot");
    view.unmount();
    await openDialog("alice");
    expect(row("alice").querySelector(".ur-you")?.textContent).toBe("you");
  });

  test("a failed load replaces the body with its text", async () => {
    shell.answer("p4_users", () => Promise.resolve(USERS));
    shell.answer("p4_groups", () =>
      Promise.reject("Perforce password (P4PASSWD) invalid or unset."),
    );
    await openDialog();
    expect(view.container.querySelector(".viewer-msg.err")?.textContent).toBe(
      "Perforce password (P4PASSWD) invalid or unset.",
    );
    expect(view.find("people-row")).toBeNull();
  });

  test("picking a person shows their groups; a person without Access shows no time", async () => {
    serve({ bob: ["coders"] });
    await openDialog();
    click(row("bob"));
    await settle();
    expect(chips()).toEqual(["artists", "coders+", "leads"]);
    expect(view.container.querySelector(".ur-dmeta")?.textContent).toMatch(
      /^bob@outsource\.test · active /,
    );
    click(row("Carol"));
    await settle();
    expect(view.container.querySelector(".ur-dmeta")?.textContent).toBe("carol@studio.test");
  });

  test("a failed load of a person's groups still shows after the dialog closed", async () => {
    serve({});
    const groups = deferred<{ group: string }[]>();
    await openDialog();
    shell.answer("p4_groups", () => groups.promise);
    click(row("bob"));
    view.unmount();
    groups.reject("Connect to server failed; check $P4PORT.");
    await settle();
    expect(flash).toHaveBeenCalledWith("Connect to server failed; check $P4PORT.", true);
  });

  test("only the newest pick's groups are shown", async () => {
    serve({});
    const first = deferred<{ group: string }[]>();
    await openDialog();
    shell.answer("p4_groups", (args) =>
      args.user === "alice" ? first.promise : Promise.resolve([{ group: "leads" }]),
    );
    click(row("alice"));
    click(row("bob"));
    await settle();
    first.resolve([{ group: "artists" }]);
    await settle();
    expect(chips()).toEqual(["artists", "coders", "leads+"]);
  });

  test("a chip adds or removes the person and says so", async () => {
    serve({ bob: ["coders"] });
    shell.answer("p4_group_member", () => Promise.resolve("Group artists updated."));
    await openDialog();
    click(row("bob"));
    await settle();
    click(chip("artists"));
    expect(shell.calls.at(-1)).toEqual({
      command: "p4_group_member",
      args: { group: "artists", user: "bob", add: true },
    });
    await settle();
    expect(chips()).toEqual(["artists+", "coders+", "leads"]);
    expect(flash).toHaveBeenLastCalledWith("Added bob to “artists”.");
    click(chip("coders"));
    expect(shell.calls.at(-1)?.args).toEqual({ group: "coders", user: "bob", add: false });
    await settle();
    expect(chips()).toEqual(["artists+", "coders", "leads"]);
    expect(flash).toHaveBeenLastCalledWith("Removed bob from “coders”.");
  });

  test.each([
    [
      "You don't have permission for this operation.",
      "You need admin rights on the server to change roles.",
    ],
    ["Operation 'group' NOT ALLOWED.", "You need admin rights on the server to change roles."],
    ["Group 'x' has an invalid name.", "Group 'x' has an invalid name."],
  ])("a refusal %j shows %j and leaves the chip", async (refusal, message) => {
    serve({ bob: [] });
    shell.answer("p4_group_member", () => Promise.reject(refusal));
    await openDialog();
    click(row("bob"));
    await settle();
    click(chip("leads"));
    await settle();
    expect(flash).toHaveBeenLastCalledWith(message, true);
    expect(chips()).toEqual(["artists", "coders", "leads"]);
  });

  test("a switch that ends after another pick names and changes only its own person", async () => {
    serve({ bob: [], alice: ["leads"] });
    const switched = deferred<string>();
    shell.answer("p4_group_member", () => switched.promise);
    await openDialog();
    click(row("bob"));
    await settle();
    click(chip("artists"));
    click(row("alice"));
    await settle();
    switched.resolve("ok");
    await settle();
    expect(flash).toHaveBeenLastCalledWith("Added bob to “artists”.");
    expect(chips()).toEqual(["artists", "coders", "leads+"]);
  });

  test("no groups on the server; Escape and the backdrop close", async () => {
    shell.answer("p4_users", () => Promise.resolve(USERS));
    shell.answer("p4_groups", () => Promise.resolve([]));
    await openDialog();
    click(row("alice"));
    await settle();
    expect(view.container.querySelector(".ur-groups")?.textContent).toBe(
      "No groups defined on the server.",
    );
    click(view.container.querySelector(".picker")!);
    expect(onClose).not.toHaveBeenCalled();
    press(document, { key: "Escape" });
    click(view.get("people-dialog"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
