// The History tab in the real window against the stand-in server: the last 50 changes newest
// first, a changelist's files, a stored revision opened and compared with the one before it, blame
// per line, undo of a change, and depot search while typing.
import assert from "node:assert/strict";
import { atRest, byTestId, pageCondition } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

// The values of `attribute` on the rows of `testId`, in page order.
const rows = (session, testId, attribute) =>
  session.execute(
    "return [...document.querySelectorAll(arguments[0])].map((row) => row.getAttribute(arguments[1]));",
    byTestId(testId),
    attribute,
  );

const shown = (session, selector) =>
  pageCondition(session, selector, "return !!document.querySelector(arguments[0]);", selector);

const textIn = (session, selector) =>
  pageCondition(
    session,
    `the text of ${selector}`,
    "return document.querySelector(arguments[0])?.textContent;",
    selector,
  );

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-main");
  for (let n = 0; n < 50; n++) {
    ws.p4("add", ws.put(`Docs/note${n}.txt`, `note ${n}\n`));
    ws.p4("submit", "-d", `Note ${n}`);
  }
  const hero = ws.put("Source/Hero.cpp", "int hp = 1;\nint mp = 0;\n");
  ws.p4("add", hero);
  ws.p4("submit", "-d", "Add hero");
  ws.p4("edit", hero);
  ws.put("Source/Hero.cpp", "int hp = 2;\nint mp = 0;\n");
  ws.p4("submit", "-d", "Hero walks");
  const changes = ws
    .p4("-ztag", "-Mj", "changes", "-s", "submitted")
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line).change);
  const [walks, added] = changes;

  const session = await signedIn(server, ws);
  try {
    await session.click(byTestId("tab-history"));
    await pageCondition(
      session,
      "the history list",
      "return document.querySelectorAll(arguments[0]).length === 50;",
      byTestId("history-row"),
    );
    assert.deepEqual(await rows(session, "history-row", "data-change"), changes.slice(0, 50));

    // A changelist's files; a file opens as its stored revision, compared with the one before.
    await session.click(`${byTestId("history-row")}[data-change="${walks}"]`);
    const heroRow = `${byTestId("history-file")}[data-depot="//depot/Source/Hero.cpp"]`;
    await shown(session, heroRow);
    await session.click(heroRow);
    assert.match(await textIn(session, '[data-testid="code-view"] .code-body'), /^int hp = 2;/);
    await session.click(byTestId("diff-previous"));
    const diff = await textIn(session, byTestId("diff-dialog"));
    assert.match(diff, /Hero\.cpp {2}#1 ↔ #2/);
    assert.match(diff, /-int hp = 1;/);
    assert.match(diff, /\+int hp = 2;/);
    await session.click(byTestId("dialog-close"));

    // Blame names the change and the user of every line.
    await session.click(byTestId("blame"));
    await shown(session, byTestId("blame-row"));
    const blame = await session.execute(
      `return [...document.querySelectorAll('[data-testid="blame-row"]')]
         .map((row) => [...row.children].map((cell) => cell.textContent));`,
    );
    // With -u the server puts the date before each line's text: it gets its own column.
    const day = /^\d{4}\/\d{2}\/\d{2}$/;
    assert.deepEqual(blame[0].slice(0, 2), [`#${walks}`, "ada"]);
    assert.match(blame[0][2], day);
    assert.equal(blame[0][3], "int hp = 2;");
    assert.deepEqual(blame[1].slice(0, 2), [`#${added}`, "ada"]);
    assert.match(blame[1][2], day);
    assert.equal(blame[1][3], "int mp = 0;");
    await session.click(byTestId("dialog-close"));

    // Undo asks first, then a new change that reverses it heads the list.
    await session.execute(
      `document.querySelector(arguments[0]).dispatchEvent(
         new MouseEvent("contextmenu", { bubbles: true, clientX: 200, clientY: 200 }));`,
      `${byTestId("history-row")}[data-change="${walks}"]`,
    );
    await session.execute(
      `[...document.querySelectorAll(".ctxitem")]
         .find((item) => item.textContent.startsWith("Revert (undo)")).click();`,
    );
    await atRest(session);
    await session.click(byTestId("confirm-ok"));
    await pageCondition(
      session,
      "the undoing change at the top",
      "return Number(document.querySelector(arguments[0])?.dataset.change) > Number(arguments[1]);",
      byTestId("history-row"),
      walks,
    );
    assert.match(
      await session.execute("return document.querySelector('.hrow .hdesc').textContent;"),
      new RegExp(`^Revert change ${walks}`),
    );
    assert.equal(ws.p4("print", "-q", "//depot/Source/Hero.cpp"), "int hp = 1;\nint mp = 0;\n");

    // Depot search finds files by part of their name while the user types.
    await session.click(byTestId("menu-tools"));
    await session.click(byTestId("open-search"));
    await session.type(byTestId("search-input"), "ero");
    await shown(session, byTestId("search-result"));
    assert.deepEqual(await rows(session, "search-result", "data-depot"), [
      "//depot/Source/Hero.cpp",
    ]);
    // The copy button is a bare glyph: a font of the machine must draw it, or the button is blank.
    const ink = await session.execute(
      `const button = document.querySelector(arguments[0]);
       const canvas = document.createElement("canvas");
       canvas.width = canvas.height = 40;
       const context = canvas.getContext("2d");
       context.font = getComputedStyle(button).font;
       context.fillText(button.textContent.trim(), 5, 30);
       return context.getImageData(0, 0, 40, 40).data.filter((v, i) => i % 4 === 3 && v > 0).length;`,
      byTestId("search-copy"),
    );
    assert.ok(ink > 0, "the copy glyph draws nothing");
    await session.type(byTestId("search-input"), "note4");
    await pageCondition(
      session,
      "the notes 4 and 40 to 49",
      "return document.querySelectorAll(arguments[0]).length === 11;",
      byTestId("search-result"),
    );
    await session.type(byTestId("search-input"), "zzz");
    await pageCondition(
      session,
      "no matches",
      "return document.querySelector('.srch-list')?.textContent === 'No matches.';",
    );
  } finally {
    await session.end();
  }
});
