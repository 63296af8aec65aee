// The dock, the Perforce terminal and People and Roles in the real window against the stand-in
// server: terminal runs (a quoted argument, an unknown command, a huge output) and history on the
// arrow keys, every run listed in the Log in order without the password, a role switched on the
// server for the person it was clicked for, and a user without rights told so with nothing changed.
// Writes the dock with the terminal and People and Roles to KEEP_SCREENSHOTS when that is set.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { byTestId, pageCondition, screenshot } from "./support/page-screens.mjs";
import { password, signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const ENTER = "\uE007";
const UP = "\uE013";

// Only ada may change groups, as on a server whose super users are named.
process.env.P4D_SUPER_USERS = "ada";

// Sends keys to an element without clearing it first.
async function keys(session, selector, text) {
  const id = await session.element(selector);
  await session.request("POST", `/element/${id}/value`, { text });
}

// Runs a terminal line and waits for its block to finish; gives the block's output and class.
async function runLine(session, line) {
  const before = await session.execute(
    `return document.querySelectorAll(arguments[0]).length;`,
    byTestId("terminal-block"),
  );
  await session.type(byTestId("terminal-input"), line);
  await keys(session, byTestId("terminal-input"), ENTER);
  return pageCondition(
    session,
    `the answer to ${line}`,
    `const blocks = document.querySelectorAll(arguments[0]);
     const last = blocks[blocks.length - 1];
     const out = last?.querySelector("pre.termout");
     if (blocks.length <= arguments[1] || !out) return null;
     return { cmd: last.querySelector(".termcmd").textContent, text: out.textContent, cls: out.className };`,
    byTestId("terminal-block"),
    before,
  );
}

const inputValue = (session) =>
  session.execute(`return document.querySelector(arguments[0]).value;`, byTestId("terminal-input"));

// The member lines of a group's form, as `p4 group -o` prints it.
function groupMembers(server, group) {
  const lines = server.p4("ada", ["group", "-o", group]).split("\n");
  const start = lines.findIndex((line) => line.startsWith("Users:"));
  const members = [];
  for (const line of lines.slice(start + 1)) {
    if (!/^[ \t]/.test(line)) break;
    members.push(line.trim());
  }
  return members;
}

await withStandinServer(async (server, home) => {
  const adaWs = workspace(server, home, "ada", "ada-ws");
  for (const [user, fullName] of [
    ["ada", "Ada Lovelace"],
    ["bob", "Bob Baker"],
    ["carol", "Carol Chen"],
  ]) {
    server.p4(
      user,
      ["user", "-i"],
      `User: ${user}\nEmail: ${user}@studio.test\nFullName: ${fullName}\n`,
    );
  }
  for (const group of ["artists", "leads"]) {
    server.p4("ada", ["group", "-i"], `Group: ${group}\nUsers:\n\tcarol\n`);
  }
  // Four changes, one of them in a folder with a blank, and a file far over the output cap.
  const files = [
    ["a.txt", "a\n"],
    ["b.txt", "b\n"],
    ["My Folder/notes.txt", "n\n"],
    ["big.txt", "0123456789abcde\n".repeat(160_000)],
  ];
  for (const [name, content] of files) {
    adaWs.p4("add", adaWs.put(name, content));
    adaWs.p4("submit", "-d", `Add ${name}`);
  }
  const bobWs = workspace(server, home, "bob", "bob-ws");

  const cpuPainting = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" };
  const ada = await signedIn(server, adaWs, cpuPainting);
  try {
    await ada.click(`${byTestId("open-dock")}[data-tab="terminal"]`);

    const info = await runLine(ada, "info");
    assert.match(info.text, /^User name: ada$/m);
    const changes = await runLine(ada, "p4 changes -m 3");
    assert.equal(changes.cmd, "p4> p4 changes -m 3");
    assert.deepEqual(
      changes.text.split("\n").map((line) => line.match(/^Change (\d+) /)?.[1]),
      ["4", "3", "2"],
    );
    const quoted = await runLine(ada, 'files "//depot/My Folder/..."');
    assert.match(quoted.text, /^\/\/depot\/My Folder\/notes\.txt#1 - add change 3 /);
    const unknown = await runLine(ada, "frobnicate");
    assert.match(unknown.text, /Unknown command/);
    assert.equal(unknown.cls, "termout");
    const huge = await runLine(ada, "print -q //depot/big.txt");
    assert.equal(huge.text.length, 2_000_000 + "\n… (truncated)".length);
    // 125,000 whole lines fill the 2,000,000 bytes.
    assert.ok(huge.text.endsWith("0123456789abcde\n\n… (truncated)"));

    await keys(ada, byTestId("terminal-input"), UP);
    assert.equal(await inputValue(ada), "print -q //depot/big.txt");
    await keys(ada, byTestId("terminal-input"), UP + UP);
    assert.equal(await inputValue(ada), 'files "//depot/My Folder/..."');
    // The huge block is cleared first so the picture shows ordinary output.
    await ada.click(byTestId("dock-clear"));
    await runLine(ada, "changes -m 3");
    await runLine(ada, "opened");
    await screenshot(ada, "dock-terminal.png");

    await ada.click(byTestId("dock-tab-log"));
    const log = await ada.execute(
      `return [...document.querySelectorAll(arguments[0])].map((row) => ({
         cmd: row.querySelector(".logcmd").textContent,
         result: row.querySelector(".logcount").textContent,
         ok: !row.classList.contains("err"),
       }));`,
      byTestId("log-row"),
    );
    const terminalRuns = log
      .map((row) => row.cmd)
      .filter((cmd) =>
        [
          "p4 info",
          "p4 changes -m 3",
          "p4 files //depot/My Folder/...",
          "p4 frobnicate",
          "p4 print -q //depot/big.txt",
        ].includes(cmd),
      );
    assert.deepEqual(terminalRuns, [
      "p4 info",
      "p4 changes -m 3",
      "p4 files //depot/My Folder/...",
      "p4 frobnicate",
      "p4 print -q //depot/big.txt",
      "p4 changes -m 3",
    ]);
    const row = (cmd) => log.find((entry) => entry.cmd === cmd);
    assert.deepEqual(row("p4 frobnicate").ok, false);
    assert.match(row("p4 frobnicate").result, /^— .*Unknown command/);
    assert.match(row("p4 info").result, /^\{\d+ item\(s\)\}$/);
    const pageText = await ada.execute(
      `return document.body.innerText + JSON.stringify(localStorage);`,
    );
    assert.ok(!pageText.includes(password));

    // People and Roles: bob joins "artists" on the server, and the toast names him.
    await ada.click(byTestId("open-people"));
    const people = await pageCondition(
      ada,
      "the people list",
      `const rows = [...document.querySelectorAll(arguments[0])];
       return rows.length ? rows.map((row) => row.dataset.user) : null;`,
      byTestId("people-row"),
    );
    assert.deepEqual(people, ["ada", "bob", "carol"]);
    await ada.click(`${byTestId("people-row")}[data-user="bob"]`);
    await pageCondition(
      ada,
      "bob's roles",
      `return document.querySelectorAll(arguments[0] + ":not(:disabled)").length === 2;`,
      byTestId("role-chip"),
    );
    await ada.click(`${byTestId("role-chip")}[data-group="artists"]`);
    const toast = await pageCondition(
      ada,
      "the switch's toast",
      `const chip = document.querySelector(arguments[0] + '[data-group="artists"]');
       const toast = document.querySelector(arguments[1]);
       return chip.classList.contains("on") && !chip.disabled && toast ? toast.textContent : null;`,
      byTestId("role-chip"),
      byTestId("toast"),
    );
    assert.equal(toast, "Added bob to “artists”.");
    assert.deepEqual(groupMembers(server, "artists"), ["bob", "carol"]);
    await screenshot(ada, "people-roles.png");
  } finally {
    await ada.end();
  }

  // bob has no rights on groups: he is told so, and the group stays as it was.
  // A profile of his own, so ada's stored session is not restored.
  const bobData = join(home.env.HOME, "bob-data");
  mkdirSync(bobData);
  const bob = await signedIn(server, bobWs, { ...cpuPainting, XDG_DATA_HOME: bobData });
  try {
    await bob.click(byTestId("open-people"));
    await pageCondition(
      bob,
      "the people list",
      `return !!document.querySelector(arguments[0]);`,
      `${byTestId("people-row")}[data-user="carol"]`,
    );
    await bob.click(`${byTestId("people-row")}[data-user="carol"]`);
    await pageCondition(
      bob,
      "carol's roles",
      `return document.querySelectorAll(arguments[0] + ".on:not(:disabled)").length === 2;`,
      byTestId("role-chip"),
    );
    await bob.click(`${byTestId("role-chip")}[data-group="leads"]`);
    const refusal = await pageCondition(
      bob,
      "the refusal",
      `const toast = document.querySelector(arguments[0]);
       return toast?.classList.contains("err") ? toast.textContent : null;`,
      byTestId("toast"),
    );
    assert.equal(refusal, "You need admin rights on the server to change roles.");
    assert.equal(
      await bob.execute(
        `return document.querySelector(arguments[0]).classList.contains("on");`,
        `${byTestId("role-chip")}[data-group="leads"]`,
      ),
      true,
    );
    assert.deepEqual(groupMembers(server, "leads"), ["carol"]);
  } finally {
    await bob.end();
  }
});
