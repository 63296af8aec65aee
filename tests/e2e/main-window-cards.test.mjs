// Pending cards in the real window: shelve, new description, discard (asked first), unshelve,
// delete shelf, uncommit; a file bob holds locked is marked, and the server's refusal to submit it
// shows as the red toast with the server's text; with the dock open the cards make room.
import assert from "node:assert/strict";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import {
  FILES,
  clickByText,
  clickWhenShown,
  depot,
  rowPaths,
  toastText,
  withMainWindow,
} from "./support/main-window-fixture.mjs";

const opened = FILES.slice(0, 3).map(depot).sort();

await withMainWindow(async ({ session, as }) => {
  const rowsAre = (paths) =>
    pageCondition(
      session,
      `${paths.length} rows`,
      `return [...document.querySelectorAll(arguments[0])].map((r) => r.dataset.depot).sort().join() === arguments[1];`,
      byTestId("file-row"),
      paths.join(),
    );
  const cardAction = async (change, label) => {
    const more = `${byTestId("pending-card")}[data-change="${change}"] ${byTestId("card-more")}`;
    await pageCondition(
      session,
      `card ${change}`,
      "return !!document.querySelector(arguments[0]);",
      more,
    );
    await session.click(more);
    await clickByText(session, ".ctxitem", label);
  };
  const commitAll = async (summary) => {
    await session.type(byTestId("commit-summary"), summary);
    // Enabled once no refresh runs and the summary is in.
    await clickWhenShown(session, `${byTestId("commit-button")}:not(:disabled)`);
    const toast = await toastText(session, (text) => text.startsWith("Committed locally"));
    await rowsAre([]);
    return toast.text.match(/changelist (\d+)/)[1];
  };

  // A file bob holds locked: shown on its row, and ada's lock is refused with the server's words.
  as("bob", ["edit", depot(FILES[2])]);
  as("bob", ["lock", depot(FILES[2])]);
  await clickWhenShown(session, `${byTestId("refresh")}:not(:disabled)`);
  const badge = await pageCondition(
    session,
    "the lock badge",
    "return document.querySelector(arguments[0] + ' .held.locked')?.title;",
    `${byTestId("file-row")}[data-depot="${depot(FILES[2])}"]`,
  );
  assert.equal(badge, "Locked by bob");
  const change = await commitAll("Work in progress on the forge lights");
  // Submitting it is refused by the server while bob holds the lock: its words in a red toast.
  await clickWhenShown(
    session,
    `${byTestId("pending-card")}[data-change="${change}"] ${byTestId("card-submit")}`,
  );
  await clickWhenShown(session, byTestId("confirm-ok"));
  const refused = await toastText(session, (text) => text.includes("Submit failed"));
  assert.deepEqual(refused, {
    error: true,
    text: `File(s) couldn't be locked.\nSubmit failed -- fix problems above then use 'p4 submit -c ${change}'.`,
  });
  as("bob", ["revert", depot(FILES[2])]);

  await cardAction(change, "Shelve");
  assert.deepEqual(await toastText(session, (t) => t.startsWith("Shelved")), {
    error: false,
    text: `Shelved #${change} on the server.`,
  });
  assert.equal((as("ada", ["describe", "-s", "-S", change]).match(/\.\.\. \/\//g) ?? []).length, 3);

  // The box starts from the whole description, longer than what a plain listing of changes keeps.
  await cardAction(change, "Edit description");
  assert.equal(
    await pageCondition(
      session,
      "the description box",
      "return document.querySelector(arguments[0])?.value;",
      byTestId("prompt-input"),
    ),
    "Work in progress on the forge lights",
  );
  await session.type(byTestId("prompt-input"), "Shelved for review");
  await clickWhenShown(session, byTestId("prompt-save"));
  await toastText(session, (t) => t === "Description updated.");
  assert.match(as("ada", ["describe", "-s", change]), /Shelved for review/);

  await cardAction(change, "Discard changes · 3 files");
  assert.match(
    await pageCondition(
      session,
      "the confirmation",
      "return document.querySelector(arguments[0])?.textContent;",
      byTestId("confirm-dialog"),
    ),
    /Discard changes\?/,
  );
  await clickWhenShown(session, byTestId("confirm-ok"));
  await toastText(session, (t) => t === "Discarded: 3 files");
  assert.deepEqual(await rowPaths(session), []);

  await cardAction(change, "Unshelve");
  await toastText(session, (t) => t === `Unshelved #${change} into the workspace.`);
  await rowsAre(opened);

  await cardAction(change, "Delete shelved files");
  await clickWhenShown(session, byTestId("confirm-ok"));
  await toastText(session, (t) => t === `Deleted shelved files of #${change}.`);
  assert.doesNotMatch(as("ada", ["describe", "-s", "-S", change]), /\.\.\. \/\//);

  // Uncommit: the files come back to the working list, ticked again.
  const second = await commitAll("Second try");
  await cardAction(second, "Uncommit");
  await toastText(session, (t) => t === "Moved back to working changes.");
  await rowsAre(opened);
  assert.equal(
    await session.execute(
      "return document.querySelector(arguments[0]).textContent;",
      byTestId("tick-count"),
    ),
    "3 of 3 selected",
  );

  // With several cards and the dock open, the cards give up height first: a file row and the whole
  // commit button stay in view above the dock.
  for (const path of opened) {
    const made = as("ada", ["change", "-i"], `Change:\tnew\nStatus:\tnew\nDescription:\n\tIdea\n`);
    as("ada", ["reopen", "-c", made.match(/Change (\d+)/)[1], path]);
  }
  as("ada", ["edit", depot(FILES[3])]);
  await clickWhenShown(session, `${byTestId("refresh")}:not(:disabled)`);
  await pageCondition(
    session,
    "three cards",
    "return document.querySelectorAll(arguments[0]).length >= 3;",
    byTestId("pending-card"),
  );
  await session.click(byTestId("open-dock"));
  const place = await pageCondition(
    session,
    "the dock open",
    `const box = (id) => document.querySelector('[data-testid="' + id + '"]')?.getBoundingClientRect();
     const [dock, commit, list, row] = ["dock", "commit-button", "file-list", "file-row"].map(box);
     return dock && row && { dock: dock.top, commit: commit.bottom, list: list.bottom, row: row.bottom };`,
  );
  assert.ok(place.commit <= place.dock, `commit button under the dock: ${JSON.stringify(place)}`);
  assert.ok(place.row <= place.list + 1, `no file row in view: ${JSON.stringify(place)}`);
});
