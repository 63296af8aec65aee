// Shell operations pass the grant list: granted ones run, others are refused with the shell's text.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

const call = (session, group, operation, args = {}) =>
  session.run("return window.keepShell.shell(args[0], args[1], args[2]);", group, operation, args);

await withProgram(async (session) => {
  // Not granted: changing the window beyond the four window operations, or unknown groups.
  assert.deepEqual(await call(session, "window", "set-title", { title: "Other" }), {
    rejected: 'window.set-title not allowed on window "main" (not granted)',
  });
  assert.deepEqual(await call(session, "webview", "set-zoom", { value: 2 }), {
    rejected: 'webview.set-zoom not allowed on window "main" (not granted)',
  });
  assert.equal(await session.title(), "Corvane Keep");

  // Granted, but the opener's scope refuses other schemes and every local path.
  for (const url of ["file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/"]) {
    assert.deepEqual(await call(session, "opener", "open-url", { url }), {
      rejected: `Not allowed to open url ${url}`,
    });
  }
  assert.deepEqual(await call(session, "opener", "open-path", { path: "/etc" }), {
    rejected: "Not allowed to open path /etc",
  });

  // The program's own build names no release endpoint: the check finds nothing.
  assert.deepEqual(await session.run("return window.keepShell.updater.check();"), {
    value: null,
  });

  // Granted window operations and listening work.
  assert.deepEqual(await session.run("return window.keepShell.currentWindow().minimize();"), {
    value: null,
  });
  const unlisten = await session.run(`
    const stop = await window.keepShell.listen("p4-log", () => {});
    stop();
    return typeof stop;`);
  assert.deepEqual(unlisten, { value: "function" });
});
