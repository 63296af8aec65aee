// The main window on the demo depot, as alice finds it: edits in the default changelist, a numbered
// and a shelved changelist, the anvil locked by bob. Writes it in both themes, in a 900 × 700
// window, at 150 % and in German to KEEP_SCREENSHOTS.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { binary, launch } from "./support/keep-driver.mjs";
import { byTestId, nextScreen, pageCondition, screenshot, textOf } from "./support/page-screens.mjs";
import { withStandinServer } from "./support/standin-server.mjs";
import { pause, until } from "./support/x-display.mjs";

const seedScript = join(import.meta.dirname, "..", "..", "scripts", "demo-seed");

process.env.P4D_REQUIRE_LOGIN = "0";
// A fixed address, so the server shown in the title bar, and with it the picture, stays the same.
await withStandinServer(
  async (server, home) => {
    execFileSync(seedScript, [server.port, join(home.env.HOME, "demo")], {
      env: { ...server.env, PATH: `${dirname(binary)}:${process.env.PATH}` },
      stdio: "ignore",
    });
    // Painting on the CPU only, so an unchanged look gives unchanged files.
    const session = await launch({ ...server.env, WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" });
    try {
      await nextScreen(session);
      await session.execute(
        "localStorage.setItem('cvn-session', arguments[0]);",
        JSON.stringify({ server: server.port, user: "alice", client: "alice-ws" }),
      );
      await session.reload();
      const shownFiles = () =>
        pageCondition(
          session,
          "alice's files and changelists",
          `const rows = document.querySelectorAll(arguments[0]).length;
         const cards = document.querySelectorAll(arguments[1]).length;
         return rows === 2 && cards === 2 ? [rows, cards] : null;`,
          byTestId("file-row"),
          byTestId("pending-card"),
        );
      assert.deepEqual(await shownFiles(), [2, 2]);
      await session.click(`${byTestId("file-row")}:first-child`);
      await session.click(`${byTestId("pending-card")} .pcard-head`);
      await session.type(byTestId("commit-summary"), "Forge heat limit and subtitle");
      // The background commands have all answered: the status bar's last command stays put.
      const lastCommand = () => textOf(session, "status-last");
      await until("quiet", async () => {
        const before = await lastCommand();
        await pause(700);
        return before === (await lastCommand());
      });
      // No blinking caret in the picture.
      await session.execute("document.activeElement?.blur();");
      await screenshot(session, "main-window-dark.png");
      await session.click(byTestId("theme-toggle"));
      await screenshot(session, "main-window-light.png");
      await session.click(byTestId("theme-toggle"));
      // The smallest usual window, the same at 150 %, and in German.
      await session.request("POST", "/window/rect", { width: 900, height: 700 });
      await screenshot(session, "main-window-900.png");
      await session.execute("localStorage.setItem('cvn-zoom', '1.5');");
      await session.request("POST", "/window/rect", { width: 1400, height: 900 });
      await session.reload();
      await shownFiles();
      await screenshot(session, "main-window-150.png");
      await session.execute(
        "localStorage.setItem('cvn-zoom', '1'); localStorage.setItem('cvn-lang', 'de');",
      );
      await session.request("POST", "/window/rect", { width: 900, height: 700 });
      await session.reload();
      await shownFiles();
      await screenshot(session, "main-window-de.png");
    } finally {
      await session.end();
    }
  },
  // A fixed port only for the pictures, whose server pill shows it; otherwise any free one.
  { address: process.env.KEEP_SCREENSHOTS ? "127.0.0.1:16661" : "127.0.0.1:0" },
);
