// The main window watching the server and following the user's choices, in the real window: the
// offline banner while the server is down and gone once it is back; a workspace switch and a working
// folder from the modal card; language, theme and scale kept across a restart of the page; the
// about box's version.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { binary } from "./support/keep-driver.mjs";
import { until } from "./support/x-display.mjs";
import { atRest, byTestId, pageCondition, textOf } from "./support/page-screens.mjs";
import {
  FILES,
  clickByText,
  clickWhenShown,
  depot,
  rowPaths,
  toastText,
  withMainWindow,
} from "./support/main-window-fixture.mjs";

const shown = (session, id) =>
  session.execute("return !!document.querySelector(arguments[0]);", byTestId(id));

// Asserts that `read()` comes to equal `expected`, allowing the page a moment to get there.
async function settlesTo(read, expected) {
  let seen;
  for (let attempt = 0; attempt < 60; attempt++) {
    seen = await read();
    if (JSON.stringify(seen) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual(seen, expected);
}

// A change of tab restarts the latest-change poll, which then asks the server at once.
async function pollNow(session) {
  // The offline banner coming or going moves the tabs: a click that lands beside one is repeated.
  for (const tab of ["tab-history", "tab-changes"]) {
    await until(tab, async () => {
      await session.click(byTestId(tab));
      return session.execute(
        "return document.querySelector(arguments[0]).classList.contains('on');",
        byTestId(tab),
      );
    });
  }
}

await withMainWindow(async ({ session, server, roots }) => {
  // The server goes away and comes back on the same address.
  await server.stop();
  await pollNow(session);
  await pageCondition(
    session,
    "the offline banner",
    "return !!document.querySelector(arguments[0]);",
    byTestId("offline-banner"),
  );
  const serverRoot = join(dirname(roots.ada), "server");
  const again = spawn(join(dirname(binary), "p4d"), ["-r", serverRoot, "-p", server.port], {
    stdio: "ignore",
  });
  try {
    await until("the server back", () => {
      try {
        return server.p4("ada", ["info"]);
      } catch {
        return null;
      }
    });
    await pollNow(session);
    await toastText(session, (text) => text === "Reconnected to the server.");
    await settlesTo(() => shown(session, "offline-banner"), false);

    // Another workspace from the modal card, stored for the next start; then back.
    server.addWorkspace("ada", "ada-alt", join(roots.ada, "..", "alt"));
    await session.click(byTestId("workspace-switch"));
    await clickWhenShown(session, `${byTestId("workspace-item")}[data-client="ada-alt"]`);
    await toastText(session, (text) => text === "Active workspace: ada-alt");
    assert.equal(await textOf(session, "connection-workspace"), "ada-alt");
    await settlesTo(() => rowPaths(session), []);
    assert.equal(
      JSON.parse(await session.execute("return localStorage.getItem('cvn-session');")).client,
      "ada-alt",
    );
    await session.click(byTestId("workspace-switch"));
    await clickWhenShown(session, `${byTestId("workspace-item")}[data-client="ada-ws"]`);
    await toastText(session, (text) => text === "Active workspace: ada-ws");

    // A working folder browsed from the depot root narrows the list.
    await session.click(byTestId("working-folder"));
    for (const dir of ["//depot", "//depot/Game", "//depot/Game/Source"]) {
      await clickWhenShown(session, `${byTestId("folder-item")}[data-dir="${dir}"]`);
    }
    await pageCondition(
      session,
      "the Source folder",
      "return document.querySelector(arguments[0])?.textContent === 'Work in: //depot/Game/Source';",
      byTestId("folder-choose"),
    );
    await session.click(byTestId("folder-choose"));
    await pageCondition(
      session,
      "the narrowed list",
      "return document.querySelectorAll(arguments[0]).length === 2;",
      byTestId("file-row"),
    ).catch(async (error) => {
      const state = await session.execute(
        "return [document.querySelector(arguments[0])?.textContent, [...document.querySelectorAll(arguments[1])].map((r) => r.dataset.depot), !!document.querySelector(arguments[2]), document.querySelector(arguments[3])?.textContent];",
        byTestId("working-folder"),
        byTestId("file-row"),
        byTestId("app-modal"),
        byTestId("toast"),
      );
      throw new Error(`${error.message}: ${JSON.stringify(state)}`);
    });
    assert.deepEqual((await rowPaths(session)).sort(), FILES.slice(0, 2).map(depot).sort());
    assert.match(await textOf(session, "working-folder"), /\/\/depot\/Game\/Source/);
    // Its menu copies the folder through the web view's clipboard, on the user's click.
    await session.execute(
      "document.querySelector(arguments[0]).dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, clientX: 500, clientY: 80 }));",
      byTestId("working-folder"),
    );
    await clickByText(session, ".ctxitem", "Copy path");
    assert.deepEqual(await toastText(session, (text) => text.endsWith("copied")), {
      error: false,
      text: "Path copied",
    });

    // Settings act at once and are kept across a reload.
    await session.click(byTestId("menu-tools"));
    await session.click(byTestId("open-settings"));
    await atRest(session);
    await session.click(byTestId("lang-de"));
    await session.click(byTestId("settings-theme"));
    await session.click(byTestId("zoom-in"));
    // WebDriver aims its clicks in unscaled pixels; from here on, the page clicks for itself.
    const press = (id) =>
      session.execute("document.querySelector(arguments[0]).click();", byTestId(id));
    await press("app-modal-close");
    const look = () =>
      session.execute(
        `return [document.querySelector(arguments[0]).firstChild.textContent,
                 document.body.classList.contains("light"),
                 getComputedStyle(document.documentElement).zoom];`,
        byTestId("tab-changes"),
      );
    await settlesTo(look, ["Änderungen", true, "1.1"]);
    await session.reload();
    await pageCondition(
      session,
      "the main window",
      "return !!document.querySelector(arguments[0]);",
      byTestId("file-row"),
    );
    await settlesTo(look, ["Änderungen", true, "1.1"]);

    await press("menu-help");
    await press("open-about");
    assert.match(await textOf(session, "about-version"), /v0\.2\.3$/);
    await press("app-modal-close");
  } finally {
    again.kill();
  }
});
