// Resolving in the real window against the stand-in server: after a sync brings another user's
// changes over three of the user's own edits, the conflicts banner opens the resolve dialog, and
// each file is resolved by one of the three modes: merged, theirs, yours.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const BASE = "one\ntwo\nthree\nfour\nfive\n";
const OURS = "ONE\ntwo\nthree\nfour\nfive\n";
const THEIRS = "one\ntwo\nthree\nfour\nFIVE\n";

// The dialog's rows, by file name.
const conflictRows = (session) =>
  session.execute(
    `return [...document.querySelectorAll('[data-testid="resolve-row"]')]
       .map((row) => row.querySelector(".pi-name").textContent);`,
  );

// Resolves the row of `name` by `mode` and waits until it has left the list.
async function resolveRow(session, name, mode) {
  await session.execute(
    `const row = [...document.querySelectorAll('[data-testid="resolve-row"]')]
       .find((row) => row.querySelector(".pi-name").textContent === arguments[0]);
     row.querySelector(arguments[1]).click();`,
    name,
    byTestId(`resolve-${mode}`),
  );
  await pageCondition(
    session,
    `${name} resolved`,
    `return ![...document.querySelectorAll('[data-testid="resolve-row"] .pi-name')]
       .some((cell) => cell.textContent === arguments[0]);`,
    name,
  );
}

await withStandinServer(async (server, home) => {
  const ada = workspace(server, home, "ada", "ada-main");
  const bob = workspace(server, home, "bob", "bob-main");
  const names = ["merged.txt", "theirs.txt", "yours.txt"];
  ada.p4("add", ...names.map((name) => ada.put(`Docs/${name}`, BASE)));
  ada.p4("submit", "-d", "Docs");
  ada.p4("edit", ...names.map((name) => join(ada.root, "Docs", name)));
  for (const name of names) ada.put(`Docs/${name}`, OURS);
  bob.p4("sync");
  bob.p4("edit", ...names.map((name) => join(bob.root, "Docs", name)));
  for (const name of names) bob.put(`Docs/${name}`, THEIRS);
  bob.p4("submit", "-d", "Louder fives");
  ada.p4("sync");

  const session = await signedIn(server, ada);
  try {
    await pageCondition(
      session,
      "the conflicts banner",
      "return !!document.querySelector(arguments[0]);",
      byTestId("conflict-banner"),
    );
    await session.click(byTestId("conflict-banner"));
    await pageCondition(
      session,
      "the resolve dialog",
      "return document.querySelectorAll(arguments[0]).length === 3;",
      byTestId("resolve-row"),
    );
    assert.deepEqual((await conflictRows(session)).sort(), names);

    await resolveRow(session, "merged.txt", "am");
    await resolveRow(session, "theirs.txt", "at");
    assert.deepEqual(await conflictRows(session), ["yours.txt"]);
    await resolveRow(session, "yours.txt", "ay");
    await pageCondition(
      session,
      "the dialog closed with its message",
      `return !document.querySelector(arguments[0]) &&
         document.querySelector(arguments[1])?.textContent === "All conflicts resolved.";`,
      byTestId("resolve-dialog"),
      byTestId("toast"),
    );

    const local = (name) => readFileSync(join(ada.root, "Docs", name), "utf8");
    assert.equal(local("merged.txt"), "ONE\ntwo\nthree\nfour\nFIVE\n");
    assert.equal(local("theirs.txt"), THEIRS);
    assert.equal(local("yours.txt"), OURS);
  } finally {
    await session.end();
  }
});
