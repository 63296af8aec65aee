// The AI features in the real window against the stand-in server and a stand-in AI service: with
// no key the draft points to Settings and sends nothing; a key saved in Settings is used; the draft
// fills summary and description from the service's answer; error statuses, empty replies and bodies
// that are not JSON show their texts; a file summary is cached, shown again without a second
// request, and can be forgotten.
import assert from "node:assert/strict";
import { join } from "node:path";
import { startAiStandin, failure, notJson, reply } from "./support/ai-standin.mjs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";
import { pause } from "./support/x-display.mjs";

const testKey = "sk-e2e-not-a-real-key";

// Clicks `selector` and waits for a toast whose text passes `check`; gives the text. The toast
// element stays while one toast follows another, so its texts are collected as they change.
async function toastAfter(session, selector, check) {
  await session.execute(
    `window.toastsSeen = [];
     window.toastWatch?.disconnect();
     window.toastWatch = new MutationObserver(() => {
       const toast = document.querySelector(arguments[0]);
       if (toast) window.toastsSeen.push(toast.textContent);
     });
     window.toastWatch.observe(document.body, { childList: true, subtree: true, characterData: true });`,
    byTestId("toast"),
  );
  await session.click(selector);
  let seen = [];
  for (let attempt = 0; attempt < 600; attempt++) {
    seen = await session.execute(`return window.toastsSeen;`);
    const text = seen.find(check);
    if (text !== undefined) return text;
    await pause(50);
  }
  assert.fail(`no such toast after ${selector}; seen: ${seen.join(" | ")}`);
}

const value = (session, id) =>
  session.execute(`return document.querySelector(arguments[0]).value;`, byTestId(id));

const service = await startAiStandin(process.env.KEEP_AI_ORIGIN);
try {
  await withStandinServer(async (server, home) => {
    const ws = workspace(server, home, "ada", "ada-ws");
    ws.p4("add", ws.put("Hero.cpp", "int speed = 5;\n"));
    ws.p4("submit", "-d", "Add hero");
    ws.p4("edit", join(ws.root, "Hero.cpp"));
    ws.p4("add", ws.put("Notes.txt", "notes\n"));

    const session = await signedIn(server, ws);
    try {
      await pageCondition(
        session,
        "both opened files",
        `return document.querySelectorAll(arguments[0]).length === 2;`,
        byTestId("file-row"),
      );

      // No key: the draft points to Settings and nothing is sent.
      await toastAfter(
        session,
        byTestId("ai-draft"),
        (text) => text === "Set an OpenRouter API key in Settings → AI first.",
      );
      assert.equal(service.requests.length, 0);

      // A key saved in Settings, never shown again.
      await session.click(byTestId("menu-tools"));
      await session.click(byTestId("open-settings"));
      await session.type(byTestId("settings-ai-key"), testKey);
      await toastAfter(session, byTestId("settings-ai-save"), (text) => text === "AI key saved.");
      assert.equal(await value(session, "settings-ai-key"), "");
      await session.click(byTestId("app-modal-close"));

      // The draft fills summary and description from the answer.
      service.answer(reply('"Tune hero speed and add notes"\n\nHero moves faster.\nNotes added.'));
      await toastAfter(
        session,
        byTestId("ai-draft"),
        (text) => text === "AI drafted a commit message — review & edit before committing.",
      );
      assert.equal(await value(session, "commit-summary"), "Tune hero speed and add notes");
      assert.equal(await value(session, "commit-description"), "Hero moves faster.\nNotes added.");
      assert.equal(service.requests.length, 1);
      const [sent] = service.requests;
      assert.equal(sent.method, "POST");
      assert.equal(sent.path, "/api/v1/chat/completions");
      assert.equal(sent.headers.authorization, `Bearer ${testKey}`);
      assert.equal(sent.headers["content-type"], "application/json");
      assert.equal(sent.headers["x-title"], "Corvane Keep");
      assert.deepEqual(sent.keys, ["model", "max_tokens", "temperature", "messages"]);
      assert.deepEqual(
        [sent.body.model, sent.body.max_tokens, sent.body.temperature],
        ["openai/gpt-4o-mini", 300, 0.3],
      );
      assert.match(
        sent.system,
        /^You write concise commit messages .*Write the entire reply in English\.$/,
      );
      assert.deepEqual(sent.body.messages[1].content.split("\n").sort(), [
        "+ //depot/Notes.txt",
        "Changed files:",
        "± //depot/Hero.cpp",
      ]);

      // The service's failures, each as its text.
      service.answer(
        failure(401, `{"error":{"message":"${"No auth credentials found. ".repeat(10)}"}}`),
      );
      const refused = await toastAfter(session, byTestId("ai-draft"), (text) =>
        text.startsWith("Error: OpenRouter 401: "),
      );
      assert.equal(refused.length, "Error: OpenRouter 401: ".length + 180);
      service.answer(reply("   "));
      await toastAfter(
        session,
        byTestId("ai-draft"),
        (text) => text === "Error: Empty AI response",
      );
      service.answer(notJson("<html>Bad gateway</html>"));
      await toastAfter(session, byTestId("ai-draft"), (text) => /^SyntaxError/.test(text));
      assert.equal(await value(session, "commit-summary"), "Tune hero speed and add notes");

      // A file summary is asked once, shown again from the cache, and can be forgotten.
      const show = (name) => session.click(`${byTestId("file-row")}[data-depot="//depot/${name}"]`);
      await show("Hero.cpp");
      service.answer(reply("Holds the hero's speed."));
      const before = service.requests.length;
      await session.click(byTestId("ai-summary"));
      const summary = await pageCondition(
        session,
        "the summary",
        `return document.querySelector(arguments[0])?.textContent ?? null;`,
        byTestId("ai-summary-text"),
      );
      assert.equal(summary, "Holds the hero's speed.");
      assert.equal(
        service.requests.at(-1).body.messages[1].content,
        "File: Hero.cpp\n\nint speed = 5;\n",
      );
      assert.match(
        service.requests.at(-1).system,
        /^You explain source files .*Write the entire reply in English\.$/,
      );
      await show("Notes.txt");
      await show("Hero.cpp");
      assert.equal(
        await pageCondition(
          session,
          "the cached summary",
          `return document.querySelector(arguments[0])?.textContent ?? null;`,
          byTestId("ai-summary-text"),
        ),
        "Holds the hero's speed.",
      );
      assert.equal(service.requests.length, before + 1);
      await session.click(byTestId("ai-summary-forget"));
      await show("Notes.txt");
      await show("Hero.cpp");
      assert.equal(
        await session.execute(
          `return document.querySelector(arguments[0]) === null;`,
          byTestId("ai-summary-strip"),
        ),
        true,
      );
    } finally {
      await session.end();
    }
  });
} finally {
  await service.close();
}
