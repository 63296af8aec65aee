// The daily loop in the real window against the stand-in: the opened files listed, a file edited
// outside Perforce found by a rescan, a commit of two ticked files into a pending card, its submit
// with the transfer modal, bob's submission noticed and brought by Get Latest.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync, chmodSync } from "node:fs";
import { join } from "node:path";
import { setValue } from "./support/file-view-screens.mjs";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import {
  FILES,
  clickWhenShown,
  depot,
  menuEntry,
  rowPaths,
  toastText,
  withMainWindow,
  writeFiles,
} from "./support/main-window-fixture.mjs";

// Records the titles of the transfer modals that appear from now on, however briefly.
function watchTransfer(session) {
  return session.execute(
    `window.transfers = [];
     window.transferWatch?.disconnect();
     window.transferWatch = new MutationObserver(() => {
       const title = document.querySelector(".transfer-title")?.textContent;
       if (title && window.transfers.at(-1) !== title) window.transfers.push(title);
     });
     window.transferWatch.observe(document.body, { childList: true, subtree: true });`,
  );
}
const transferSeen = (session) => session.execute("return window.transfers;");

await withMainWindow(
  async ({ session, roots, as }) => {
    assert.deepEqual((await rowPaths(session)).sort(), FILES.slice(0, 3).map(depot).sort());

    // Text typed into the filter while a refresh's answers come in is kept: the web view runs
    // promise callbacks between an event's listeners, so an answer can land in the middle of the
    // input event. Each round types a few milliseconds later into a refresh; the field is read
    // right after its input event.
    for (let round = 0; round < 30; round++) {
      const text = `Hero ${round}`;
      await pageCondition(
        session,
        "Refresh enabled",
        "return !document.querySelector(arguments[0]).disabled;",
        byTestId("refresh"),
      );
      await session.click(byTestId("refresh"));
      await new Promise((resume) => setTimeout(resume, round));
      assert.equal(
        await setValue(session, byTestId("filter"), text),
        text,
        `typed ${round} ms into a refresh`,
      );
    }
    await setValue(session, byTestId("filter"), "");
    await pageCondition(
      session,
      "every row back",
      "return document.querySelectorAll(arguments[0]).length === 3;",
      byTestId("file-row"),
    );

    // Edited on disk without Perforce: found by "Rescan changes".
    const outside = join(roots.ada, "Game", FILES[3]);
    chmodSync(outside, 0o644);
    writeFileSync(outside, "edited outside\n");
    await menuEntry(session, "actions", "Rescan changes");
    // The new row shows while the scan bar above the list is still up; its leaving moves the rows
    // up under the pointer, so the ticks are clicked only once it has gone.
    await pageCondition(
      session,
      "the rescanned file with the scan settled",
      "return document.querySelectorAll(arguments[0]).length === 4 && !document.querySelector(arguments[1]);",
      byTestId("file-row"),
      byTestId("scan-bar"),
    );

    // Untick two, commit the two others with a summary and a description.
    const kept = [depot(FILES[2]), depot(FILES[3])];
    for (const path of kept) {
      await session.click(`${byTestId("file-row")}[data-depot="${path}"] ${byTestId("file-tick")}`);
    }
    await session.type(byTestId("commit-summary"), "Hero jumps higher");
    await session.type(byTestId("commit-description"), "Tuned the arc.");
    await clickWhenShown(session, `${byTestId("commit-button")}:not(:disabled)`);
    const committed = await toastText(session, (text) => text.startsWith("Committed locally"));
    const change = committed.text.match(/changelist (\d+)/)[1];
    await pageCondition(
      session,
      "the pending card",
      "return document.querySelector(arguments[0]);",
      `${byTestId("pending-card")}[data-change="${change}"]`,
    );
    assert.deepEqual((await rowPaths(session)).sort(), kept.sort());
    const described = as("ada", ["describe", "-s", change]);
    assert.match(described, /Hero jumps higher\s+Tuned the arc\./);

    // The card's submit: confirmed, the transfer modal while it runs, gone when it settles.
    await session.click(
      `${byTestId("pending-card")}[data-change="${change}"] ${byTestId("card-submit")}`,
    );
    await watchTransfer(session);
    await clickWhenShown(session, byTestId("confirm-ok"));
    assert.deepEqual(await toastText(session, (text) => text.startsWith("Submitted")), {
      error: false,
      text: `Submitted changelist #${change}.`,
    });
    await pageCondition(
      session,
      "the card and the modal gone",
      "return !document.querySelector(arguments[0]) && !document.querySelector(arguments[1]);",
      byTestId("pending-card"),
      byTestId("transfer-modal"),
    );
    assert.deepEqual(await transferSeen(session), ["Submitting to server"]);

    // bob submits; the poll, restarted by a change of tab, reports it; Get Latest brings it.
    const bobs = join(roots.bob, "Game", "Docs", "readme.md");
    writeFiles(roots.bob, ["Docs/readme.md"], () => "from bob\n");
    as("bob", ["add", bobs]);
    as("bob", ["submit", "-d", "Readme"]);
    await session.click(byTestId("tab-history"));
    await session.click(byTestId("tab-changes"));
    const noticed = await toastText(session, (text) => text.includes("submitted #"));
    assert.match(noticed.text, /^bob submitted #\d+$/);
    await watchTransfer(session);
    await session.click(byTestId("get-latest"));
    const synced = await toastText(session, (text) => text.startsWith("Get Latest:"));
    assert.deepEqual(await transferSeen(session), ["Getting latest from server"]);
    assert.equal(
      await session.execute(
        "return !!document.querySelector(arguments[0]);",
        byTestId("transfer-modal"),
      ),
      false,
    );
    assert.equal(synced.error, false);
    assert.match(synced.text, /readme\.md/);
    assert.equal(readFileSync(join(roots.ada, "Game", "Docs", "readme.md"), "utf8"), "from bob\n");
  },
  { fileDelayMs: 600 },
);
