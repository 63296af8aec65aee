// How the program ends: 0 when its window closes (by the page or at the end of an automation
// session), the page's own code through the process plugin's exit.
import assert from "node:assert/strict";
import { chmodSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { binary, launch, privateHome } from "./support/keep-driver.mjs";
import { until } from "./support/x-display.mjs";

const home = privateHome();
const codeFile = join(home.env.HOME, "exit-code");
const wrapper = join(home.env.HOME, "keep-wrapper");
// The driver starts the wrapper, which records the program's exit code.
writeFileSync(wrapper, `#!/bin/sh\n'${binary}' "$@"\necho $? > '${codeFile}'\n`);
chmodSync(wrapper, 0o755);

const recorded = () => existsSync(codeFile) && readFileSync(codeFile, "utf8").endsWith("\n");

// Runs `action`; when it ends the program itself, waits for that before ending the session.
async function exitCodeAfter(action, { endsItself = true } = {}) {
  writeFileSync(codeFile, "");
  const session = await launch(home.env, wrapper);
  try {
    await action(session);
    if (endsItself) await until("the program's end", recorded);
  } finally {
    await session.end().catch(() => {}); // the window may be gone already
  }
  await until("the exit code", recorded);
  return Number(readFileSync(codeFile, "utf8"));
}

try {
  assert.equal(await exitCodeAfter(async () => {}, { endsItself: false }), 0, "end of the session");
  assert.equal(
    await exitCodeAfter((session) =>
      session.execute(
        "setTimeout(() => window.keepShell.currentWindow().close(), 50); return null;",
      ),
    ),
    0,
    "window closed by the page",
  );
  assert.equal(
    await exitCodeAfter((session) =>
      session.execute("setTimeout(() => window.keepShell.process.exit(7), 50); return null;"),
    ),
    7,
    "process exit",
  );
} finally {
  home.remove();
}
