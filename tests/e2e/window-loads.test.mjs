// Big outputs in the real window: a Get Latest of 200 files gives a toast of at most a third of the
// window whose whole text scrolls inside it; a refusal spanning lines stays one line in the status
// bar with the whole text in its tooltip; a search with 200 hits stays inside the window with its
// input in view and draws only the hits in view; a changelist of 200 files in History scrolls inside its pane and draws only the
// rows in view, and the file view beside it keeps the pane's height; the Resolve dialog with 60
// conflicts stays inside the window, its list scrolling.
import assert from "node:assert/strict";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import {
  FILES,
  clickWhenShown,
  depot,
  menuEntry,
  toastText,
  withMainWindow,
  writeFiles,
} from "./support/main-window-fixture.mjs";
import { join } from "node:path";

const MANY = Array.from({ length: 200 }, (_, n) => `Data/f1_${String(n).padStart(3, "0")}.txt`);

// The element's box in window pixels, and whether it is inside the window.
const inWindow = (session, selector) =>
  session.execute(
    `const element = document.querySelector(arguments[0]);
     if (!element) return null;
     const zoom = Number(getComputedStyle(document.documentElement).zoom);
     const r = element.getBoundingClientRect();
     return r.top * zoom >= -0.5 && r.bottom * zoom <= innerHeight + 0.5 &&
       r.left * zoom >= -0.5 && r.right * zoom <= innerWidth + 0.5;`,
    selector,
  );

await withMainWindow(async ({ session, roots, as }) => {
  await session.request("POST", "/window/rect", { width: 1000, height: 700 });
  writeFiles(roots.bob, MANY, (file) => `${file}\n`);
  as("bob", ["add", ...MANY.map((file) => join(roots.bob, "Game", file))]);
  const change = as("bob", ["submit", "-d", "Two hundred data files"]).match(
    /Change (\d+) submitted/,
  )[1];

  // The sync's toast: a third of the window at most, the whole output inside it.
  await clickWhenShown(session, byTestId("get-latest"));
  await toastText(session, (text) => text.includes("f1_199"));
  const toast = await pageCondition(
    session,
    "the toast",
    `const toast = document.querySelector(arguments[0]);
     if (!toast || !toast.textContent.includes("f1_199")) return null;
     const zoom = Number(getComputedStyle(document.documentElement).zoom);
     return {
       third: toast.getBoundingClientRect().height * zoom <= innerHeight / 3 + 1,
       scrolls: toast.scrollHeight > toast.clientHeight && getComputedStyle(toast).overflowY === "auto",
       whole: toast.textContent.includes("f1_000") && toast.textContent.includes("f1_199"),
     };`,
    byTestId("toast"),
  );
  assert.deepEqual(toast, { third: true, scrolls: true, whole: true });

  // A refusal of several lines: one line in the status bar, the whole text in its tooltip.
  as("bob", ["edit", depot(FILES[2])]);
  as("bob", ["lock", depot(FILES[2])]);
  await session.type(byTestId("commit-summary"), "Locked out");
  await clickWhenShown(session, `${byTestId("commit-button")}:not(:disabled)`);
  const committed = (await toastText(session, (t) => t.startsWith("Committed locally"))).text;
  const pending = committed.match(/changelist (\d+)/)[1];
  await clickWhenShown(
    session,
    `${byTestId("pending-card")}[data-change="${pending}"] ${byTestId("card-submit")}`,
  );
  await clickWhenShown(session, byTestId("confirm-ok"));
  await toastText(session, (text) => text.includes("Submit failed"));
  const status = await pageCondition(
    session,
    "the refusal in the status bar",
    `const line = document.querySelector(arguments[0]);
     if (!line.title.includes("Submit failed")) return null;
     const bar = document.querySelector(".statusbar").getBoundingClientRect();
     const r = line.getBoundingClientRect();
     return {
       lines: line.title.split("\\n").length > 1,
       oneLine: !line.textContent.includes("\\n") && r.height <= bar.height && r.bottom <= bar.bottom,
     };`,
    byTestId("status-last"),
  );
  assert.deepEqual(status, { lines: true, oneLine: true });

  // 200 hits for "f1": the dialog inside the window, its input in view, the list scrolling, only the
  // rows in view drawn; scrolled to the end, the last hit is drawn inside the list.
  await menuEntry(session, "tools", "Search depot");
  await session.type(byTestId("search-input"), "f1");
  const hitDrawn = (file) =>
    pageCondition(
      session,
      `the hit ${file}`,
      "return !!document.querySelector(arguments[0]);",
      `${byTestId("search-result")}[data-depot$="${file}"]`,
    );
  await hitDrawn("f1_000.txt");
  assert.equal(await inWindow(session, `${byTestId("search-dialog")} [role=dialog]`), true);
  assert.equal(await inWindow(session, byTestId("search-input")), true);
  const hits = () =>
    session.execute(
      `const list = document.querySelector(arguments[0]);
       const rows = [...document.querySelectorAll(arguments[1])];
       const box = list.getBoundingClientRect();
       const last = rows.at(-1).getBoundingClientRect();
       return {
         drawn: rows.length,
         scrolls: list.scrollHeight > list.clientHeight,
         last: rows.at(-1).dataset.depot.split("/").pop(),
         lastInList: last.top >= box.top - 0.5 && last.bottom <= box.bottom + 0.5,
       };`,
      byTestId("picker-list"),
      byTestId("search-result"),
    );
  const firstHits = await hits();
  assert.ok(firstHits.drawn < 40, `hits drawn: ${firstHits.drawn}`);
  assert.equal(firstHits.scrolls, true);
  await session.execute(
    "const list = document.querySelector(arguments[0]); list.scrollTop = list.scrollHeight;",
    byTestId("picker-list"),
  );
  await hitDrawn("f1_199.txt");
  const lastHits = await hits();
  assert.deepEqual(
    { last: lastHits.last, lastInList: lastHits.lastInList },
    { last: "f1_199.txt", lastInList: true },
  );
  await session.click(byTestId("dialog-close"));

  // The 200-file changelist in History: scrolls inside its pane, only the rows in view drawn.
  await session.click(byTestId("tab-history"));
  await clickWhenShown(session, `${byTestId("history-row")}[data-change="${change}"]`);
  await pageCondition(
    session,
    "the file list",
    "return !!document.querySelector(arguments[0]);",
    byTestId("history-file"),
  );
  const list = () =>
    session.execute(
      `const rows = [...document.querySelectorAll(arguments[0])];
       const pane = document.querySelector(".hfiles").getBoundingClientRect();
       const bar = document.querySelector(".statusbar").getBoundingClientRect();
       return { drawn: rows.length, paneAboveBar: pane.bottom <= bar.top + 0.5, last: rows.at(-1).dataset.depot };`,
      byTestId("history-file"),
    );
  const top = await list();
  assert.ok(top.drawn < 40, `rows drawn: ${top.drawn}`);
  assert.equal(top.paneAboveBar, true);
  await session.execute(
    "const pane = document.querySelector('.hfiles'); pane.scrollTop = pane.scrollHeight;",
  );
  await pageCondition(
    session,
    "the last row",
    "return !!document.querySelector(arguments[0]);",
    `${byTestId("history-file")}[data-depot="//depot/Game/${MANY.at(-1)}"]`,
  );
  assert.equal(
    await inWindow(
      session,
      `${byTestId("history-file")}[data-depot="//depot/Game/${MANY.at(-1)}"]`,
    ),
    true,
  );

  // A file opened from it: the file view as tall as the pane.
  await session.click(`${byTestId("history-file")}[data-depot="//depot/Game/${MANY.at(-1)}"]`);
  const heights = await pageCondition(
    session,
    "the file view",
    `const view = document.querySelector(arguments[0]);
     const split = document.querySelector(arguments[1]);
     return view && [Math.round(view.getBoundingClientRect().height), Math.round(split.getBoundingClientRect().height)];`,
    byTestId("file-view"),
    byTestId("history-split"),
  );
  assert.equal(heights[0], heights[1]);
  assert.ok(heights[1] < 700);

  // 60 conflicts: ada's edits under bob's newer revisions, brought over by Get Latest.
  const clashing = MANY.slice(0, 60);
  as("ada", ["edit", ...clashing.map((file) => depot(file))]);
  writeFiles(roots.ada, clashing, (file) => `ada's ${file}\n`);
  as("bob", ["edit", ...clashing.map((file) => depot(file))]);
  writeFiles(roots.bob, clashing, (file) => `bob's ${file}\n`);
  as("bob", ["submit", "-d", "Bob's data"]);
  await session.click(byTestId("tab-changes"));
  // The action zone offers Submit while the refused changelist waits; the menu has Get Latest.
  await menuEntry(session, "actions", "Get Latest");
  await clickWhenShown(session, byTestId("conflict-banner"));
  const listed = await pageCondition(
    session,
    "the conflicts",
    "return document.querySelectorAll(arguments[0]).length;",
    byTestId("resolve-row"),
  );
  assert.ok(listed >= 60, `conflicts listed: ${listed}`);
  assert.equal(await inWindow(session, `${byTestId("resolve-dialog")} [role=dialog]`), true);
  assert.equal(
    await session.execute(
      "const list = document.querySelector(arguments[0]); return list.scrollHeight > list.clientHeight;",
      `${byTestId("resolve-dialog")} ${byTestId("picker-list")}`,
    ),
    true,
  );
});
