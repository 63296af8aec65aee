// A p4 that never ends: more hung runs than this machine has processors still leave page files and
// other commands answering, and closing the window ends the program and every p4 at once.
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { join } from "node:path";
import { binary, launch, privateHome } from "./support/keep-driver.mjs";
import { pause, until } from "./support/x-display.mjs";

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

const home = privateHome();
const bin = join(home.env.HOME, "bin");
mkdirSync(bin);
const pids = join(home.env.HOME, "p4-pids");
writeFileSync(pids, "");
// Every run of this p4 hangs; its pid stays the same through exec.
writeFileSync(join(bin, "p4"), `#!/bin/sh\necho $$ >> '${pids}'\nexec sleep 1000\n`);
chmodSync(join(bin, "p4"), 0o755);
const codeFile = join(home.env.HOME, "exit-code");
const wrapper = join(home.env.HOME, "keep-wrapper");
writeFileSync(wrapper, `#!/bin/sh\n'${binary}' "$@"\necho $? > '${codeFile}'\n`);
chmodSync(wrapper, 0o755);
const started = () => readFileSync(pids, "utf8").split("\n").filter(Boolean).map(Number);

const hung = availableParallelism() + 4;
const session = await launch({ ...home.env, PATH: `${bin}:${process.env.PATH}` }, wrapper);
try {
  await session.execute(
    `for (let i = 0; i < ${hung}; i += 1) {
       window.keepShell.invoke("p4_clients", { port: "hung:1666", user: "u" + i }).catch(() => {});
     }
     return null;`,
  );
  await until(`${hung} p4 runs at once`, () => started().length >= hung);

  // Neither the page's own files nor a command that needs no p4 waits behind them.
  const answers = await session.run(`
    const page = await fetch("/index.html");
    const refused = await window.keepShell.invoke("p4_opened", {}).catch((error) => String(error));
    return [page.status, refused];`);
  assert.deepEqual(answers.value, [
    200,
    "invalid args `scope` for command `p4_opened`: command p4_opened missing required key scope",
  ]);

  await session.execute(
    "setTimeout(() => window.keepShell.currentWindow().close(), 50); return null;",
  );
  await until("the program's end", () => existsSync(codeFile) && readFileSync(codeFile, "utf8"));
  assert.equal(Number(readFileSync(codeFile, "utf8")), 0);
  // Ended with their process groups and reaped, not left behind.
  await until("every p4 ended", () => !started().some(alive));
  // Nothing queued started after the window closed.
  const count = started().length;
  await pause(200);
  assert.equal(started().length, count);
} finally {
  await session.end().catch(() => {});
  home.remove();
}
