import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { FileRecord } from "../shared/file-record";
import { setLanguage } from "../shared/language";
import { click, render, settle, type Mounted } from "../test/render";
import { installShellMock, type ShellMock } from "../test/shell-mock";
import { AI_SERVICE_ORIGIN } from "./ai-service";
import { AiSummaryButton } from "./AiSummaryButton";
import { parseCommitReply } from "./commit-draft";
import { ExplainStrip } from "./ExplainStrip";
import { cachedSummary, forgetSummary, readSummaries, storeSummary } from "./summary-cache";
import { useAiDraft } from "./use-ai-draft";
import { useFileSummary } from "./use-file-summary";

let shell: ShellMock;
let view: Mounted | undefined;
let fetchMock: ReturnType<typeof vi.fn>;
const toast = vi.fn();

const reply = (content: unknown) =>
  new Response(JSON.stringify({ choices: [{ message: { content } }] }), { status: 200 });
const sent = (index = 0) => {
  const [url, init] = fetchMock.mock.calls[index] as [string, RequestInit];
  return { url, init, body: JSON.parse(init.body as string) };
};

beforeEach(() => {
  shell = installShellMock();
  shell.answer("read_ai_key", () => Promise.resolve("sk-test-key"));
  fetchMock = vi.fn(() => Promise.resolve(reply("Add hero\n\nNew hero blueprint.")));
  vi.stubGlobal("fetch", fetchMock);
  toast.mockReset();
  localStorage.clear();
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.unstubAllGlobals();
  setLanguage("en");
});

let draft: ReturnType<typeof useAiDraft>;
const drafts = { summary: "old summary", body: "old body" };
function DraftHarness({ files }: { files: FileRecord[] }) {
  draft = useAiDraft({
    files,
    setSummaryDraft: (text) => (drafts.summary = text),
    setBodyDraft: (text) => (drafts.body = text),
    showToast: toast,
  });
  return null;
}
async function runDraft(files: FileRecord[]) {
  drafts.summary = "old summary";
  drafts.body = "old body";
  view = render(<DraftHarness files={files} />);
  act(() => draft.draftWithAi());
  await settle();
}
const FILES: FileRecord[] = [
  { depotFile: "//g/Hero.uasset", action: "add" },
  { depotFile: "//g/Old.cpp", action: "delete" },
  { depotFile: "//g/Game.cpp", action: "edit", change: "default" },
  { depotFile: "//g/Int.cpp", action: "integrate" },
];

describe("commit draft", () => {
  test("sends one request as the service expects it, one line per ticked file", async () => {
    await runDraft(FILES);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const { url, init, body } = sent();
    expect(url).toBe(`${AI_SERVICE_ORIGIN}/api/v1/chat/completions`);
    expect(init.method).toBe("POST");
    expect(init.headers).toEqual({
      Authorization: "Bearer sk-test-key",
      "Content-Type": "application/json",
      "X-Title": "Corvane Keep",
    });
    expect(Object.keys(body)).toEqual(["model", "max_tokens", "temperature", "messages"]);
    expect(body.model).toBe("openai/gpt-4o-mini");
    expect([body.max_tokens, body.temperature]).toEqual([300, 0.3]);
    expect(body.messages[0].role).toBe("system");
    expect(body.messages[0].content).toMatch(
      /^You write concise commit messages .* Write the entire reply in English\.$/,
    );
    expect(body.messages[1]).toEqual({
      role: "user",
      content: "Changed files:\n+ //g/Hero.uasset\n− //g/Old.cpp\n± //g/Game.cpp\n± //g/Int.cpp",
    });
    expect(drafts).toEqual({ summary: "Add hero", body: "New hero blueprint." });
    expect(toast).toHaveBeenCalledWith(
      "AI drafted a commit message — review & edit before committing.",
    );
  });

  test("250 ticked files send 200 lines; the reply language follows the interface", async () => {
    setLanguage("de");
    const many = Array.from({ length: 250 }, (_, i) => ({
      depotFile: `//g/f${i}.cpp`,
      action: "edit",
    }));
    await runDraft(many);
    const { body } = sent();
    expect(body.messages[1].content.split("\n")).toHaveLength(201);
    expect(body.messages[0].content.endsWith("Write the entire reply in German.")).toBe(true);
  });

  test.each([
    ['"Fix crash on load"', { summary: "Fix crash on load", description: "" }],
    [
      "**`Fix crash`**\n\n  Null check.\nMore.  ",
      { summary: "Fix crash", description: "Null check.\nMore." },
    ],
    ["'Tidy' it's done'", { summary: "Tidy' it's done", description: "" }],
  ])("the reply %j gives %j", (text, parsed) => {
    expect(parseCommitReply(text)).toEqual(parsed);
  });

  test("a one-line reply leaves the description draft as it was", async () => {
    fetchMock.mockResolvedValueOnce(reply("`Update hero`"));
    await runDraft(FILES.slice(0, 1));
    expect(drafts).toEqual({ summary: "Update hero", body: "old body" });
  });

  test.each([
    [
      "no key",
      () => shell.answer("read_ai_key", () => Promise.resolve("")),
      "Set an OpenRouter API key in Settings → AI first.",
    ],
    [
      "no key readable",
      () => shell.answer("read_ai_key", () => Promise.reject("x")),
      "Set an OpenRouter API key in Settings → AI first.",
    ],
    [
      "an error status",
      () => fetchMock.mockResolvedValueOnce(new Response("E".repeat(300), { status: 401 })),
      `Error: OpenRouter 401: ${"E".repeat(180)}`,
    ],
    [
      "no choices",
      () => fetchMock.mockResolvedValueOnce(new Response("{}")),
      "Error: Empty AI response",
    ],
    [
      "an empty reply",
      () => fetchMock.mockResolvedValueOnce(reply("  ")),
      "Error: Empty AI response",
    ],
    [
      "a reply that is not text",
      () => fetchMock.mockResolvedValueOnce(reply(42)),
      "Error: Empty AI response",
    ],
  ])("%s: the toast says so and the drafts stay", async (_, arrange, message) => {
    arrange();
    await runDraft(FILES.slice(0, 1));
    expect(toast).toHaveBeenCalledWith(message, true);
    expect(drafts).toEqual({ summary: "old summary", body: "old body" });
  });

  test("no key sends nothing; nothing ticked asks for files first", async () => {
    shell.answer("read_ai_key", () => Promise.resolve(""));
    await runDraft(FILES.slice(0, 1));
    expect(fetchMock).not.toHaveBeenCalled();
    view!.unmount();
    await runDraft([]);
    expect(toast).toHaveBeenLastCalledWith("Select some files first.", true);
    expect(shell.calls.filter((call) => call.command === "read_ai_key")).toHaveLength(1);
  });

  test("a body that is not JSON fails with the web view's own error", async () => {
    fetchMock.mockResolvedValueOnce(new Response("<html>gateway</html>"));
    await runDraft(FILES.slice(0, 1));
    expect(toast.mock.calls.at(-1)?.[0]).toMatch(/^SyntaxError/);
  });
});

describe("summary cache", () => {
  test("the 81st key drops the oldest; storing again moves an entry to the newest place", () => {
    for (let i = 1; i <= 80; i++) storeSummary(`//g/f${i}`, `s${i}`);
    storeSummary("//g/f1", "again");
    storeSummary("//g/f81", "s81");
    const keys = readSummaries().map((entry) => entry.k);
    expect(keys).toHaveLength(80);
    expect(keys[0]).toBe("//g/f3");
    expect(keys.slice(-2)).toEqual(["//g/f1", "//g/f81"]);
    expect(cachedSummary("//g/f2")).toBeUndefined();
    forgetSummary("//g/f1");
    expect(cachedSummary("//g/f1")).toBeUndefined();
  });

  test.each([["not json"], ['{"k":"a"}'], ["null"]])("a stored %j reads as empty", (stored) => {
    localStorage.setItem("cvn-explain", stored);
    expect(readSummaries()).toEqual([]);
  });
});

describe("file summary", () => {
  function Harness({ record }: { record: FileRecord }) {
    const summary = useFileSummary(record, toast);
    return (
      <>
        <AiSummaryButton loading={summary.loading} onExplain={summary.explain} />
        <ExplainStrip
          summary={summary.summary}
          loading={summary.loading}
          onForget={summary.forget}
        />
      </>
    );
  }
  const text = (content: string) => new TextEncoder().encode(content).buffer;
  const WORKSPACE = { depotFile: "//g/Src/Hero.cpp", action: "edit" };
  const REVISION = { depotFile: "//g/Src/Hero.cpp", _spec: "//g/Src/Hero.cpp#3" };

  test("asks once, shows and caches; a revision has its own entry; × forgets it", async () => {
    shell.answer("read_depot", () => Promise.resolve(text("x".repeat(20_000))));
    shell.answer("print_depot", () => Promise.resolve(text("int main() {}")));
    fetchMock.mockResolvedValue(reply("Spawns the hero."));
    view = render(<Harness record={WORKSPACE} />);
    expect(view.find("ai-summary-strip")).toBeNull();
    click(view.get("ai-summary"));
    expect(view.get("ai-summary-strip").textContent).toContain("Reading the code…");
    await settle();
    expect(view.get("ai-summary-text").textContent).toBe("Spawns the hero.");
    const { body } = sent();
    expect(body.messages[1].content).toBe(`File: Hero.cpp\n\n${"x".repeat(14_000)}`);
    expect([body.max_tokens, body.temperature]).toEqual([260, 0.2]);
    expect(body.messages[0].content).toMatch(/^You explain source files .* reply in English\.$/);

    act(() => view!.root.render(<Harness record={REVISION} />));
    expect(view.find("ai-summary-strip")).toBeNull();
    act(() => view!.root.render(<Harness record={WORKSPACE} />));
    expect(view.get("ai-summary-text").textContent).toBe("Spawns the hero.");
    expect(fetchMock).toHaveBeenCalledTimes(1);

    expect(view.get("ai-summary-forget").title).toBe("Dismiss");
    click(view.get("ai-summary-forget"));
    expect(view.find("ai-summary-strip")).toBeNull();
    expect(cachedSummary("//g/Src/Hero.cpp")).toBeUndefined();
  });

  test("a binary file is refused; a missing key points to Settings → AI", async () => {
    shell.answer("read_depot", () => Promise.resolve(new Uint8Array([80, 75, 0, 3]).buffer));
    view = render(<Harness record={WORKSPACE} />);
    click(view.get("ai-summary"));
    await settle();
    expect(toast).toHaveBeenLastCalledWith("Error: Not a text file.", true);
    shell.answer("read_depot", () => Promise.resolve(text("code")));
    shell.answer("read_ai_key", () => Promise.resolve(""));
    click(view.get("ai-summary"));
    await settle();
    expect(toast).toHaveBeenLastCalledWith(
      "Set an OpenRouter API key in Settings → AI first.",
      true,
    );
    expect(fetchMock).not.toHaveBeenCalled();
    expect(readSummaries()).toEqual([]);
  });

  test("an answer for a file no longer shown is neither shown nor cached", async () => {
    shell.answer("read_depot", () => Promise.resolve(text("code")));
    let answer!: (response: Response) => void;
    fetchMock.mockReturnValueOnce(new Promise<Response>((resolve) => (answer = resolve)));
    view = render(<Harness record={WORKSPACE} />);
    click(view.get("ai-summary"));
    await settle();
    act(() => view!.root.render(<Harness record={REVISION} />));
    answer(reply("Late."));
    await settle();
    expect(view.find("ai-summary-strip")).toBeNull();
    expect(readSummaries()).toEqual([]);
  });
});
