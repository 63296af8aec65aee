// The main window at the smallest sizes, every interface scale and in every language: the window
// buttons, the theme button, the Get Latest zone, the Commit button and the file view's tools (of a
// text file and of an Unreal package, and on the History tab beside a changelist's detail), its
// editor's Save button, the cards' and the dock's controls stay inside the window and readable,
// the title bar, toolbar, file view header and bars hold their content; with the dock open at 800
// pixels, at 100 % and 150 %, a card, three file rows and the Commit button are in view and the
// dock keeps inside its own box; the settings card fits and keeps the focus; rows, cards and their
// menus work from the keyboard; a long list in the short window's denser rows is windowed at their
// pitch.
import assert from "node:assert/strict";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  FILES,
  clickWhenShown,
  depot,
  withMainWindow,
  writeFiles,
} from "./support/main-window-fixture.mjs";

const LANGUAGES = ["en", "ru", "de", "fr", "es"];
const ZOOMS = [0.5, 1, 1.5, 2];
const SIZES = [
  [900, 600],
  [940, 700],
  [1200, 800],
];
const KEY = {
  tab: "\uE004",
  enter: "\uE007",
  escape: "\uE00C",
  shift: "\uE008",
  down: "\uE015",
  f10: "\uE03A",
};

// Each control, in window pixels, inside the window, on top where its middle is, its content inside
// it and its text whole.
const FITS = `
  const zoom = Number(getComputedStyle(document.documentElement).zoom);
  const faults = [];
  for (const ids of arguments[0]) {
    // "a|b": whichever of the two the window shows.
    const id = ids.split("|").find((one) => document.querySelector('[data-testid="' + one + '"]')) ?? ids;
    const element = document.querySelector('[data-testid="' + id + '"]');
    if (!element) { faults.push(id + " missing"); continue; }
    const r = element.getBoundingClientRect();
    const [left, top, right, bottom] = [r.left, r.top, r.right, r.bottom].map((v) => v * zoom);
    if (left < -0.5 || top < -0.5 || right > innerWidth + 0.5 || bottom > innerHeight + 0.5)
      faults.push(id + " outside: " + [left, top, right, bottom].map(Math.round));
    const hit = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
    if (!hit?.closest('[data-testid="' + id + '"]'))
      faults.push(id + " covered by " + hit?.className + " at " + Math.round(top));
    if (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1)
      faults.push(id + " spills: " + element.textContent);
    for (const text of element.querySelectorAll(".tz-value, .tz-label, span"))
      if (text.scrollWidth > text.clientWidth + 1 && getComputedStyle(text).overflow === "hidden")
        faults.push(id + " elided: " + text.textContent);
  }
  // Texts that give way keep to one line, and a cut one carries its whole text in its tooltip.
  for (const selector of arguments[1] ?? []) {
    const text = document.querySelector(selector);
    if (!text) { faults.push(selector + " missing"); continue; }
    if (text.getBoundingClientRect().height > 2 * parseFloat(getComputedStyle(text).fontSize))
      faults.push(selector + " wraps: " + text.textContent);
    if (text.scrollWidth > text.clientWidth + 1 && !text.title)
      faults.push(selector + " cut without its tooltip: " + text.textContent);
  }
  // The toolbar's zones give way, but each keeps its icon whole.
  for (const icon of document.querySelectorAll(".toolbar .tz-ic")) {
    const [inner, outer] = [icon, icon.closest(".tzone")].map((e) => e.getBoundingClientRect());
    if (inner.left < outer.left - 0.5 || inner.right > outer.right + 0.5)
      faults.push("toolbar icon cut in " + icon.closest(".tzone").className);
  }
  for (const box of [".titlebar", ".toolbar", ...(arguments[2] ?? [])]) {
    const element = document.querySelector(box);
    if (element.scrollWidth > element.clientWidth + 1) faults.push(box + " overflows");
  }
  return faults;`;
const MUST_FIT = [
  "window-minimize",
  "window-maximize",
  "window-close",
  "theme-toggle",
  "get-latest|submit-all",
  "commit-button",
];

const CARD_CONTROLS = ["submit-all-cards", "card-submit", "card-more"];
const DOCK_CONTROLS = ["dock-tab-log", "dock-tab-terminal", "dock-clear", "dock-close"];

// The file view's header: every tool of the file's kind whole in view; name, folder and details
// on one line each.
const ASSET = "Content/Hero.uasset";
const FILE_VIEW_TOOLS = [
  [FILES[0], ["ai-summary", "open-in-editor", "blame", "file-revert", "code-edit"]],
  [ASSET, ["file-revert", "load-3d"]],
];
const TITLE_LINES = [".diffhead .fv-title", ".diffhead .m"];
// On the History tab: the changelist's detail and a stored revision's view beside it.
const HISTORY_MUST_FIT = [
  ...MUST_FIT.filter((id) => id !== "commit-button"),
  "history-file",
  "ai-summary",
  "open-in-editor",
  "blame",
  "diff-previous",
];
const HISTORY_LINES = [
  ".histlist .m",
  "[data-testid=file-view] .fv-title",
  "[data-testid=file-view] .m",
];

const frames = (session) =>
  session.run(
    "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));",
  );
const resize = async (session, width, height) => {
  await session.request("POST", "/window/rect", { width, height });
  await pageCondition(
    session,
    `the window at ${width}x${height}`,
    "return innerWidth === arguments[0] && innerHeight === arguments[1];",
    width,
    height,
  );
  await frames(session);
};
const setZoom = async (session, zoom) => {
  await session.execute(
    "localStorage.setItem('cvn-zoom', arguments[0]); document.documentElement.style.zoom = arguments[0];",
    String(zoom),
  );
  await frames(session);
};
// The file view's editor opened on the text file: its Save button in view once the view is
// scrolled to its end, the bar holding its buttons; then closed unchanged.
const editingFaults = async (session) => {
  await view(session, FILES[0], ["code-edit"]);
  await session.execute("document.querySelector(arguments[0]).click();", byTestId("code-edit"));
  await pageCondition(
    session,
    "the editor",
    "return !!document.querySelector(arguments[0]);",
    byTestId("code-save"),
  );
  await session.execute(
    "const view = document.querySelector('.fview'); view.scrollTop = view.scrollHeight;",
  );
  await frames(session);
  const faults = await session.execute(FITS, ["code-save"], [], [".editing .codebar"]);
  await session.execute(
    `document.querySelector(".editing .ce-btn:not(.save)").click();
     document.querySelector(".fview").scrollTop = 0;`,
  );
  await pageCondition(
    session,
    "the editor closed",
    "return !!document.querySelector(arguments[0]);",
    byTestId("code-edit"),
  );
  return faults;
};
// Runs `check` at every scale and window size, each named in its first argument; the scale is its
// second.
const atEverySize = async (session, check) => {
  for (const zoom of ZOOMS) {
    await setZoom(session, zoom);
    for (const [width, height] of SIZES) {
      await resize(session, width, height);
      await check(`at ${zoom} in ${width}x${height}`, zoom);
    }
  }
};
const keys = (session, ...sequence) =>
  session.request("POST", "/actions", {
    actions: [{ type: "key", id: "keyboard", actions: sequence }],
  });
const press = (key) => [
  { type: "keyDown", value: key },
  { type: "keyUp", value: key },
];
// Shows `file` in the file view with its `tools`, clicked from the page: the driver aims in
// unscaled pixels.
const view = async (session, file, tools) => {
  await session.execute(
    "document.querySelector(arguments[0]).click();",
    `${byTestId("file-row")}[data-depot="${depot(file)}"]`,
  );
  await pageCondition(
    session,
    `the file view of ${file}`,
    `const view = document.querySelector(arguments[0]);
     return !!view && arguments[1].every((id) => view.querySelector('[data-testid="' + id + '"]'));`,
    `${byTestId("file-view")}[data-depot="${depot(file)}"]`,
    tools,
  );
  await frames(session);
};
const focused = (session) =>
  session.execute(
    `const a = document.activeElement;
     return a ? { id: a.dataset.testid ?? "", depot: a.dataset.depot ?? "", cls: a.className } : null;`,
  );

await withMainWindow(async ({ session, roots, as }) => {
  // A pending card holding a fourth file beside the three opened files.
  as("ada", ["edit", depot(FILES[3])]);
  const made = as(
    "ada",
    ["change", "-i"],
    "Change:\tnew\nStatus:\tnew\nDescription:\n\tIdea for later\n",
  );
  as("ada", ["reopen", "-c", made.match(/Change (\d+)/)[1], depot(FILES[3])]);
  await clickWhenShown(session, `${byTestId("refresh")}:not(:disabled)`);
  await pageCondition(
    session,
    "the card",
    "return !!document.querySelector(arguments[0]);",
    byTestId("pending-card"),
  );

  // An Unreal package opened for add beside them: the file view offers it fewer tools than a text.
  const asset = join(roots.ada, "Game", ASSET);
  mkdirSync(dirname(asset), { recursive: true });
  writeFileSync(asset, Buffer.alloc(300, 5));
  as("ada", ["add", asset]);
  await clickWhenShown(session, `${byTestId("refresh")}:not(:disabled)`);
  await pageCondition(
    session,
    "the asset",
    "return !!document.querySelector(arguments[0]);",
    `${byTestId("file-row")}[data-depot="${depot(ASSET)}"]`,
  );

  for (const language of LANGUAGES) {
    await session.execute("localStorage.setItem('cvn-lang', arguments[0]);", language);
    await session.reload();
    await pageCondition(
      session,
      "the opened files",
      "return document.querySelectorAll(arguments[0]).length === 4;",
      byTestId("file-row"),
    );
    await atEverySize(session, async (where, zoom) => {
      // Where the Changes tab's parts do not all fit it scrolls, holding the commit box at its
      // bottom: the cards are scrolled to.
      await session.execute(
        `const cards = document.querySelector(arguments[0]);
         const tab = cards.closest(".changes");
         tab.scrollTop += cards.getBoundingClientRect().top - tab.getBoundingClientRect().top;`,
        byTestId("pending-block"),
      );
      for (const [file, tools] of FILE_VIEW_TOOLS) {
        await view(session, file, tools);
        const faults = await session.execute(
          FITS,
          [...MUST_FIT, ...CARD_CONTROLS, ...tools],
          [...TITLE_LINES, ".pending-title"],
          [".diffhead", ".pending-head", ".pcard-head"],
        );
        assert.deepEqual(faults, [], `${language} ${where}, ${file}`);
      }
      assert.deepEqual(await editingFaults(session), [], `Editing, ${language} ${where}`);
      // English menu titles keep their words up to 150 % in the smallest window.
      if (language === "en" && zoom <= 1.5) {
        const cut = await session.execute(
          `return [...document.querySelectorAll(".menu-title")]
             .filter((title) => title.scrollWidth > title.clientWidth + 1)
             .map((title) => title.textContent);`,
        );
        assert.deepEqual(cut, [], `menu titles, ${where}`);
      }
    });

    // History: a changelist's detail with one of its files opened beside it.
    await session.execute("document.querySelector(arguments[0]).click();", byTestId("tab-history"));
    for (const [what, target] of [
      ["the changelist", byTestId("history-row")],
      ["the file", `${byTestId("history-file")}[data-depot="${depot(FILES[0])}"]`],
    ])
      await pageCondition(
        session,
        what,
        "const target = document.querySelector(arguments[0]); target?.click(); return !!target;",
        target,
      );
    await pageCondition(
      session,
      "the stored revision's view",
      "return !!document.querySelector(arguments[0]);",
      byTestId("diff-previous"),
    );
    await atEverySize(session, async (where) => {
      const faults = await session.execute(FITS, HISTORY_MUST_FIT, HISTORY_LINES, [
        ".histlist .diffhead",
        "[data-testid=file-view] .diffhead",
      ]);
      assert.deepEqual(faults, [], `History, ${language} ${where}`);
    });
    await session.execute("document.querySelector(arguments[0]).click();", byTestId("tab-changes"));

    // The dock open on its log.
    await session.execute("document.querySelector(arguments[0]).click();", byTestId("open-dock"));
    await atEverySize(session, async (where) => {
      const faults = await session.execute(
        FITS,
        [...MUST_FIT, ...DOCK_CONTROLS],
        [],
        [".dockhead"],
      );
      assert.deepEqual(faults, [], `Dock, ${language} ${where}`);
    });
    await session.execute("document.querySelector(arguments[0]).click();", byTestId("dock-close"));
  }

  // German, at 900 pixels: the title bar's menu drops and the row menu show whole items inside
  // the window, and "Get Latest" stays English.
  await setZoom(session, 1);
  await resize(session, 900, 700);
  await session.click(byTestId("menu-actions"));
  const drop = await session.execute(
    `const drop = document.querySelector(".menu-drop");
     const r = drop.getBoundingClientRect();
     return {
       inside: r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
       cut: [...drop.querySelectorAll(".menu-item span")].filter((s) => s.scrollWidth > s.clientWidth + 1).length,
       getLatest: [...drop.querySelectorAll(".menu-item")].some((i) => i.textContent.startsWith("Get Latest")),
     };`,
  );
  assert.deepEqual(drop, { inside: true, cut: 0, getLatest: true });

  // A right-click on a row while the menu is open closes the menu and opens the row's menu.
  // The right-click as the page gets it (the driver's pointer gives no context menu event).
  await session.execute(
    `const row = document.querySelector(arguments[0]);
     const r = row.getBoundingClientRect();
     row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: r.left + 60, clientY: r.top + 20 }));`,
    byTestId("file-row"),
  );
  const menus = await pageCondition(
    session,
    "the row menu",
    `const menu = document.querySelector(arguments[0]);
     if (!menu) return null;
     const r = menu.getBoundingClientRect();
     return {
       titleMenu: !!document.querySelector(".menu-drop"),
       inside: r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight,
       cut: [...menu.querySelectorAll(".ctxitem > span:last-child")]
         .filter((s) => s.scrollWidth > s.clientWidth + 1).map((s) => s.textContent),
     };`,
    byTestId("context-menu"),
  );
  assert.deepEqual(menus, { titleMenu: false, inside: true, cut: [] });
  await keys(session, ...press(KEY.escape));

  // With the dock open at 800 pixels, at 100 % and 150 %: the card's header, three whole file
  // rows and the Commit button are in view, and nothing of the dock spills over the status bar.
  await session.execute("localStorage.setItem('cvn-lang', 'en');");
  await session.reload();
  await clickWhenShown(session, byTestId("open-dock"));
  for (const zoom of [1, 1.5]) {
    await setZoom(session, zoom);
    await resize(session, 1200, 800);
    const seen = await session.execute(
      `const box = (e) => e.getBoundingClientRect();
       const shown = (e, within) => {
         const r = box(e);
         return within.every((w) => r.top >= box(w).top - 0.5 && r.bottom <= box(w).bottom + 0.5);
       };
       const list = document.querySelector(arguments[0]);
       const dock = document.querySelector(arguments[1]);
       const bar = document.querySelector(".statusbar");
       const left = document.querySelector(".changes");
       const cards = document.querySelector(".pending");
       const card = document.querySelector(arguments[2] + " .pcard-head");
       const commit = document.querySelector(arguments[3]);
       const rows = [...list.querySelectorAll(arguments[4])].filter((row) => shown(row, [list, left])).length;
       return {
         card: shown(card, [cards, left]) && box(card).bottom <= box(dock).top,
         rows: Math.min(rows, 3),
         commit: shown(commit, [left]) && box(commit).bottom <= box(dock).top && box(dock).bottom <= box(bar).top + 0.5,
         dock: [...dock.querySelectorAll("*")]
           .filter((part) => part.getClientRects().length && box(part).bottom > box(dock).bottom + 0.5)
           .map((part) => part.className),
       };`,
      byTestId("file-list"),
      byTestId("dock"),
      byTestId("pending-card"),
      byTestId("commit-button"),
      byTestId("file-row"),
    );
    assert.deepEqual(seen, { card: true, rows: 3, commit: true, dock: [] }, `at ${zoom}`);
  }

  // The settings card at the largest scale in the smallest window: inside it, scrolling, and Tab
  // walks only its own controls.
  await setZoom(session, 2);
  await resize(session, 900, 600);
  // Clicked from the page: the driver aims in unscaled pixels.
  await session.execute(
    `document.querySelector(arguments[0]).click();
     document.querySelector(arguments[1]).click();`,
    byTestId("open-dock"),
    byTestId("menu-tools"),
  );
  await session.execute("document.querySelector(arguments[0]).click();", byTestId("open-settings"));
  const card = await pageCondition(
    session,
    "the settings card",
    `const card = document.querySelector(arguments[0]);
     if (!card) return null;
     const zoom = Number(getComputedStyle(document.documentElement).zoom);
     const r = card.getBoundingClientRect();
     return { inside: r.top >= 0 && r.bottom * zoom <= innerHeight + 0.5, focusInside: card.contains(document.activeElement) };`,
    byTestId("app-modal"),
  );
  assert.deepEqual(card, { inside: true, focusInside: true });
  const walked = new Set();
  for (let n = 0; n < 40; n++) {
    await keys(session, ...press(KEY.tab));
    walked.add(
      await session.execute(
        "return document.activeElement.closest(arguments[0]) ? 'inside' : document.activeElement.outerHTML.slice(0, 60);",
        byTestId("app-modal"),
      ),
    );
  }
  assert.deepEqual([...walked], ["inside"]);
  await keys(session, ...press(KEY.escape));

  // Keyboard only: Tab reaches the rows, the arrows move, Enter opens what a click opens,
  // Shift+F10 opens the row's menu on its first item, Escape hands focus back to the row.
  await setZoom(session, 1);
  await resize(session, 1200, 800);
  await session.execute("document.querySelector(arguments[0]).focus();", byTestId("filter"));
  const path = [];
  for (let n = 0; n < 12 && !path.some((f) => f.id === "file-row"); n++) {
    await keys(session, ...press(KEY.tab));
    path.push(await focused(session));
  }
  assert.ok(
    path.some((f) => f.id === "file-row"),
    `Tab never reached a row: ${JSON.stringify(path)}`,
  );
  assert.ok(
    path.some((f) => f.cls.includes("pcard-head")),
    `Tab never reached the card: ${JSON.stringify(path)}`,
  );
  const first = path.at(-1).depot;
  await keys(session, ...press(KEY.down));
  const second = (await focused(session)).depot;
  assert.notEqual(second, first);
  await keys(session, ...press(KEY.enter));
  await pageCondition(
    session,
    "the second row opened",
    "return document.querySelector(arguments[0])?.className.includes('primary');",
    `${byTestId("file-row")}[data-depot="${second}"]`,
  );
  await keys(session, { type: "keyDown", value: KEY.shift }, ...press(KEY.f10), {
    type: "keyUp",
    value: KEY.shift,
  });
  const menu = await pageCondition(
    session,
    "the row menu from the keyboard",
    `const items = [...document.querySelectorAll(".ctxitem")];
     return items.length ? "item " + items.indexOf(document.activeElement) : null;`,
  );
  assert.equal(menu, "item 0");
  await keys(session, ...press(KEY.down));
  assert.equal(
    await session.execute(
      "return [...document.querySelectorAll('.ctxitem')].indexOf(document.activeElement);",
    ),
    1,
  );
  await keys(session, ...press(KEY.escape));
  assert.deepEqual(await focused(session), {
    id: "file-row",
    depot: second,
    cls: "file sel primary",
  });

  // A card's header opens and closes with Enter; its menu opens from the keyboard too.
  const head = `${byTestId("pending-card")} .pcard-head`;
  await session.execute("document.querySelector(arguments[0]).focus();", head);
  await keys(session, ...press(KEY.enter));
  await pageCondition(
    session,
    "the card open",
    "return document.querySelector(arguments[0]).getAttribute('aria-expanded') === 'true';",
    head,
  );
  await keys(session, { type: "keyDown", value: KEY.shift }, ...press(KEY.f10), {
    type: "keyUp",
    value: KEY.shift,
  });
  await pageCondition(
    session,
    "the card's menu on its first item",
    "return document.activeElement === document.querySelector('.ctxitem');",
  );
  await keys(session, ...press(KEY.escape));
  assert.equal(
    await session.execute(
      "return document.activeElement === document.querySelector(arguments[0]);",
      head,
    ),
    true,
  );

  // A hundred more opened files in the short window's denser rows: scrolled to the end, the last
  // file is drawn whole at the bottom, the drawn rows follow each other at the rows' own pitch, and
  // only the rows in view and a few around them are drawn.
  const more = Array.from({ length: 100 }, (_, n) => `Data/row_${String(n).padStart(3, "0")}.txt`);
  writeFiles(roots.ada, more, (file) => `${file}\n`);
  as("ada", ["add", ...more.map((file) => join(roots.ada, "Game", file))]);
  await clickWhenShown(session, `${byTestId("refresh")}:not(:disabled)`);
  await pageCondition(
    session,
    "the added files",
    "return document.querySelector(arguments[0]).textContent.includes('of 104');",
    byTestId("tick-count"),
  );
  await setZoom(session, 1.5);
  await resize(session, 1200, 800);
  await session.execute(
    "const list = document.querySelector(arguments[0]); list.scrollTop = list.scrollHeight;",
    byTestId("file-list"),
  );
  await frames(session);
  const windowed = await session.execute(
    `const list = document.querySelector(arguments[0]);
     const area = list.getBoundingClientRect();
     const rows = [...list.querySelectorAll(arguments[1])]
       .map((row) => ({ depot: row.dataset.depot, box: row.getBoundingClientRect() }))
       .sort((a, b) => a.box.top - b.box.top);
     const pitch = Math.round(rows[0].box.height) + 2;
     const last = rows.at(-1);
     return {
       pitches: [...new Set(rows.slice(1).map((row, n) => Math.round(row.box.top - rows[n].box.top)))],
       denser: pitch < 52,
       last: last.depot,
       lastInView: last.box.top >= area.top && last.box.bottom <= area.bottom + 0.5,
       drawn: rows.length <= Math.ceil(list.clientHeight / pitch) + 2 * 4 + 1,
       pitch,
     };`,
    byTestId("file-list"),
    byTestId("file-row"),
  );
  assert.deepEqual(windowed, {
    pitches: [windowed.pitch],
    denser: true,
    last: [...FILES.slice(0, 3), ASSET, ...more].map(depot).sort().at(-1),
    lastInView: true,
    drawn: true,
    pitch: windowed.pitch,
  });
});
