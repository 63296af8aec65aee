// Links the user clicks leave the page only through the system's handler (xdg-open, one argument),
// and only for http, https, mailto and tel; the view itself never navigates away from the page
// and opens no other window.
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { privateHome, launch } from "./support/keep-driver.mjs";
import { until } from "./support/x-display.mjs";

const home = privateHome();
const bin = join(home.env.HOME, "bin");
const record = join(home.env.HOME, "opened.txt");
mkdirSync(bin);
// Stands in for the system's handler: records each argument on a line of its own.
writeFileSync(
  join(bin, "xdg-open"),
  `#!/bin/sh\nfor argument in "$@"; do printf '%s\\n' "$argument" >> '${record}'; done\n`,
);
chmodSync(join(bin, "xdg-open"), 0o755);
const opened = () =>
  existsSync(record) ? readFileSync(record, "utf8").split("\n").slice(0, -1) : [];

const waitFor = (count) => until(`${count} opened`, () => opened().length >= count);

const session = await launch({ ...home.env, PATH: `${bin}:${process.env.PATH}` });
try {
  await session.execute(`
    const add = (id, href, target) => {
      const link = document.createElement("a");
      link.id = id;
      link.href = href;
      if (target) link.target = target;
      link.textContent = id;
      link.style.display = "block";
      // Above the window box, which covers the whole viewport.
      link.style.position = "relative";
      link.style.zIndex = "1000";
      document.body.prepend(link);
    };
    add("blank", "https://example.com/a b?x=1&y='2';$(id)", "_blank");
    add("same", "http://example.com/same");
    add("mail", "mailto:someone@example.com");
    add("file", "file:///etc/passwd", "_blank");
    add("script", "data:text/html,<p>elsewhere</p>");`);

  await session.click("#blank");
  await waitFor(1);
  await session.click("#same");
  await waitFor(2);
  await session.click("#file");
  await session.click("#script");
  await session.click("#mail");
  await waitFor(3);
  assert.deepEqual(opened(), [
    "https://example.com/a%20b?x=1&y=%272%27;$(id)",
    "http://example.com/same",
    "mailto:someone@example.com",
  ]);
  assert.equal(await session.execute("return location.href;"), "keep://localhost/index.html");

  // Navigation and windows the page's script starts are refused, and nothing is opened for them.
  assert.equal(
    await session.execute(`
      const popup = window.open("https://example.com/popup");
      location.href = "https://example.com/scripted";
      return popup;`),
    null,
  );
  await session.click("#mail");
  await waitFor(4);
  assert.equal(opened()[3], "mailto:someone@example.com");
  assert.equal(await session.execute("return location.href;"), "keep://localhost/index.html");

  // The page's own opener call follows the same scope.
  assert.deepEqual(await session.run("return window.keepShell.opener.openUrl('tel:+4912345');"), {
    value: null,
  });
  await waitFor(5);
  assert.equal(opened()[4], "tel:+4912345");
} finally {
  await session.end();
  home.remove();
}
