// The page's local storage lives in the user's data folder and survives a restart of the program.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { launch, privateHome } from "./support/keep-driver.mjs";

const home = privateHome();
try {
  const first = await launch(home.env);
  try {
    await first.execute("localStorage.setItem('cvn-theme', 'light');");
  } finally {
    await first.end();
  }
  assert.ok(existsSync(join(home.env.XDG_DATA_HOME, "com.maldrith.corvane-keep")));

  const second = await launch(home.env);
  try {
    assert.equal(await second.execute("return localStorage.getItem('cvn-theme');"), "light");
  } finally {
    await second.end();
  }
} finally {
  home.remove();
}
