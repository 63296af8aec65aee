import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { AppRoot } from "../AppRoot";
import { setLanguage } from "../shared/language";
import { advance, render, settle, click, type Mounted } from "../test/render";
import { after, deferred, installShellMock } from "../test/shell-mock";
import { UpdateCard } from "./UpdateCard";

const UPDATE: KeepShellUpdate = {
  version: "0.3.0",
  currentVersion: "0.2.3",
  notes: "  Faster sync\nNew icons  ",
  date: "2026-12-01T10:00:00Z",
};

let view: Mounted;
let check: ReturnType<typeof vi.fn>;
let downloadAndInstall: ReturnType<typeof vi.fn>;
let restart: ReturnType<typeof vi.fn>;

beforeEach(() => {
  vi.useFakeTimers();
  installShellMock();
  check = vi.fn(() => Promise.resolve(UPDATE));
  downloadAndInstall = vi.fn(() => Promise.resolve(null));
  restart = vi.fn(() => Promise.resolve(null));
  Object.assign(window.keepShell.updater, { check, downloadAndInstall });
  Object.assign(window.keepShell.process, { restart });
});

afterEach(() => {
  view?.unmount();
  setLanguage("en");
  vi.useRealTimers();
  localStorage.clear();
});

const card = () => view.find("update-card");
const part = (selector: string) => card()?.querySelector<HTMLElement>(selector) ?? null;

async function showCard() {
  view = render(<UpdateCard />);
  await advance(4000);
  expect(card()).not.toBeNull();
}

describe("check", () => {
  test("runs once, 4 s after start, and shows the new version with its trimmed notes", async () => {
    view = render(<UpdateCard />);
    await advance(3999);
    expect(check).not.toHaveBeenCalled();
    await advance(1);
    expect(check).toHaveBeenCalledTimes(1);
    expect(part(".upd-ttl")!.textContent).toBe("Update availableCorvane Keep v0.3.0");
    expect(part(".upd-notes")!.textContent).toBe("Faster sync\nNew icons");
    expect(part(".upd-go")!.textContent).toBe("Update now");
    expect(part(".upd-x")!.title).toBe("Later");
    await advance(60_000);
    expect(check).toHaveBeenCalledTimes(1);
  });

  test.each([
    ["no update", () => Promise.resolve(null)],
    ["a failed check", () => Promise.reject("Could not reach the update server")],
  ])("%s shows nothing", async (_name, answer) => {
    check.mockImplementation(answer);
    view = render(<UpdateCard />);
    await advance(5000);
    expect(view.container.innerHTML).toBe("");
  });

  test("blank notes show no notes box", async () => {
    check.mockResolvedValue({ ...UPDATE, notes: " \n\t" });
    await showCard();
    expect(part(".upd-notes")).toBeNull();
  });

  test("unmounting cancels the timer, and an answer arriving after unmounting is dropped", async () => {
    view = render(<UpdateCard />);
    view.unmount();
    await advance(5000);
    expect(check).not.toHaveBeenCalled();

    const answer = deferred<KeepShellUpdate | null>();
    check.mockReturnValue(answer.promise);
    view = render(<UpdateCard />);
    await advance(4000);
    view.unmount();
    const errors = vi.spyOn(console, "error");
    answer.resolve(UPDATE);
    await settle();
    expect(errors).not.toHaveBeenCalled();
  });
});

describe("install", () => {
  // Feeds the download events the shell sends and leaves the call pending.
  function download(events: KeepShellDownloadEvent[]) {
    const finished = deferred<null>();
    downloadAndInstall.mockImplementation((onEvent: (event: KeepShellDownloadEvent) => void) => {
      events.forEach(onEvent);
      return finished.promise;
    });
    return finished;
  }
  const progressText = () => part(".upd-prog span")!.textContent;
  const fillWidth = () => part(".upd-fill")!.style.width;
  const MB = 1_000_000;

  test.each([
    ["37 MB of 50 MB", 50 * MB, [37 * MB], 74],
    ["a third", 3, [1], 33],
    ["two thirds", 3, [1, 1], 67],
    ["more than announced", 10, [6, 6], 100],
    ["an unknown size", 0, [5, 5], 0],
  ])("%s shows the rounded percentage", async (_name, total, pieces, percent) => {
    download([
      { event: "Started", data: total ? { contentLength: total } : {} },
      ...pieces.map((chunkLength) => ({ event: "Progress" as const, data: { chunkLength } })),
    ]);
    await showCard();
    click(part(".upd-go")!);
    await settle();
    expect(progressText()).toBe(`Downloading… ${percent}%`);
    expect(fillWidth()).toBe(`${percent}%`);
    // No way to close or go again while downloading.
    expect(part(".upd-x")).toBeNull();
    expect(part(".upd-go")).toBeNull();
  });

  test("Finished fills the bar; then the card says it restarts and restarts", async () => {
    const finished = download([{ event: "Started" }, { event: "Finished" }]);
    await showCard();
    click(part(".upd-go")!);
    await settle();
    expect(progressText()).toBe("Downloading… 100%");
    expect(restart).not.toHaveBeenCalled();
    finished.resolve(null);
    await settle();
    expect(part(".upd-notes")!.textContent).toBe("Installed — restarting…");
    expect(part(".upd-x")).toBeNull();
    expect(restart).toHaveBeenCalledTimes(1);
  });

  test.each([
    [
      "the install",
      () => downloadAndInstall.mockRejectedValue("The update was signed by another key"),
    ],
    [
      "the restart",
      () => restart.mockRejectedValue(new Error("The update was signed by another key")),
    ],
  ])("a failure of %s shows its text with a close button", async (_name, failing) => {
    failing();
    await showCard();
    click(part(".upd-go")!);
    await settle();
    const error = part(".upd-notes.err")!;
    expect(error.textContent).toBe("The update was signed by another key");
    click(part(".upd-x")!);
    expect(card()).toBeNull();
  });
});

test("the card's own texts follow the language; the version and the notes do not", async () => {
  setLanguage("de");
  const finished = deferred<null>();
  downloadAndInstall.mockImplementation((onEvent: (event: KeepShellDownloadEvent) => void) => {
    onEvent({ event: "Started", data: { contentLength: 4 } });
    onEvent({ event: "Progress", data: { chunkLength: 1 } });
    return finished.promise;
  });
  await showCard();
  expect(part(".upd-ttl")!.textContent).toBe("Update verfügbarCorvane Keep v0.3.0");
  expect(part(".upd-notes")!.textContent).toBe("Faster sync\nNew icons");
  expect(part(".upd-x")!.title).toBe("Später");
  expect(part(".upd-later")!.textContent).toBe("Später");
  expect(part(".upd-go")!.textContent).toBe("Jetzt aktualisieren");
  click(part(".upd-go")!);
  await settle();
  expect(part(".upd-prog span")!.textContent).toBe("Wird geladen… 25%");
  finished.resolve(null);
  await settle();
  expect(part(".upd-notes")!.textContent).toBe("Installiert — Neustart…");
});

describe("dismissal", () => {
  test.each([".upd-later", ".upd-x"])("%s hides the card for good", async (button) => {
    await showCard();
    click(part(button)!);
    expect(card()).toBeNull();
    await advance(60_000);
    expect(card()).toBeNull();
    expect(downloadAndInstall).not.toHaveBeenCalled();
  });

  test("a dismissed card does not come back when the screen changes", async () => {
    const SAVED = { server: "ssl:h:1666", user: "ann", client: "ann-ws" };
    const INFO = { clientName: "ann-ws", userName: "ann", serverAddress: "h:1666" };
    localStorage.setItem("cvn-session", JSON.stringify(SAVED));
    const shell = installShellMock();
    Object.assign(window.keepShell.updater, { check });
    shell.answer("p4_restore", after(6000, INFO));
    shell.answer("p4_clients", () => Promise.resolve([]));
    view = render(<AppRoot />);
    await advance(4000);
    expect(view.find("splash")).not.toBeNull();
    click(part(".upd-later")!);
    await advance(2000);
    expect(view.find("main-window")).not.toBeNull();
    expect(card()).toBeNull();
    expect(check).toHaveBeenCalledTimes(1);
  });
});
