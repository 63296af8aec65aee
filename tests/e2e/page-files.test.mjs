// The page origin answers from the compiled-in files: the page shell has the required shape, a path
// naming no file yields it with the policy header, and the style sheet comes without one.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

const releasePolicy =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob: asset: asset://localhost; font-src 'self' data:; " +
  `connect-src 'self' ipc: ipc://localhost blob: data: ${process.env.KEEP_AI_ORIGIN}; ` +
  "worker-src 'self' blob:; object-src 'none'; base-uri 'self'";

await withProgram(async (session) => {
  const answers = await session.run(`
    const get = async (path) => {
      const response = await fetch(path);
      return {
        status: response.status,
        type: response.headers.get("content-type"),
        policy: response.headers.get("content-security-policy"),
        text: await response.text(),
      };
    };
    const sheet = document.querySelector('link[rel="stylesheet"]').getAttribute("href");
    return {
      origin: location.origin + location.pathname,
      root: await get("/"),
      missing: await get("/no/such/page"),
      escaped: await get("/index%2Ehtml"),
      sheet: await get(sheet),
      sheetPath: sheet,
    };`);
  assert.ok(answers.value, answers.rejected);
  const { origin, root, missing, escaped, sheet, sheetPath } = answers.value;
  assert.equal(origin, "keep://localhost/index.html");

  for (const page of [root, missing, escaped]) {
    assert.equal(page.status, 200);
    assert.match(page.type, /^text\/html/);
    assert.equal(page.policy, releasePolicy);
    assert.equal(page.text, root.text);
  }
  // The page shell: one module script and one style sheet, both crossorigin, and an empty #root.
  const shell = root.text;
  assert.match(shell, /^<!doctype html>\s*<html lang="en">/i);
  assert.match(
    shell,
    /<script type="module" crossorigin src="\/assets\/index-[\w-]+\.js"><\/script>/,
  );
  assert.match(shell, /<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]+\.css">/);
  assert.match(shell, /<body>\s*<div id="root"><\/div>\s*<\/body>/);
  assert.equal(shell.match(/<script/g).length, 1);
  assert.doesNotMatch(shell, /<style|style=/);

  assert.match(sheetPath, /^\/assets\/index-[\w-]+\.css$/);
  assert.equal(sheet.status, 200);
  assert.match(sheet.type, /^text\/css/);
  assert.equal(sheet.policy, null);
});
