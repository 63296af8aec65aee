// Prints the Changes list's figures in the real window with 50,000 files opened in the default
// changelist on the stand-in server, each beside a baseline measured in the same run:
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/main-window/main-window-bench.mjs <build>/bin
// refresh to painted (baseline: the stand-in's own `p4 opened` of the same files), frame times while
// scrolling from top to bottom (baseline: the same scroll of a bare list in the same web view) and
// tick-all (baseline: one class toggled in the same web view, to the painted frame).
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const FILES = 50000;
const bin = resolve(process.argv[2] ?? "build/bin");
process.env.KEEP_BINARY = join(bin, "corvane-keep");
process.env.MESA_SHADER_CACHE_DISABLE = "true";
process.env.P4D_REQUIRE_LOGIN = "0";
const { launch } = await import("../../tests/e2e/keep-driver.mjs");
const { withStandinServer } = await import("../../tests/e2e/standin-server.mjs");
const { until } = await import("../../tests/e2e/x-display.mjs");

const ms = (value) => `${value.toFixed(1)} ms`;
const quantiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  return `p50 ${ms(at(0.5))}, p95 ${ms(at(0.95))} (${sorted.length} frames)`;
};

// Runs in the page: scrolls a list from top to bottom, ten screens per frame, and gives the time
// between frames.
const SCROLL = `
  const box = document.querySelector(args[0]);
  const gaps = [];
  let last = await new Promise(requestAnimationFrame);
  box.scrollTop = 0;
  while (box.scrollTop + box.clientHeight < box.scrollHeight - 1) {
    box.scrollTop += box.clientHeight * 10;
    const now = await new Promise(requestAnimationFrame);
    gaps.push(now - last);
    last = now;
  }
  return gaps;`;
const PAINTED =
  "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));";

await withStandinServer(async (server, home) => {
  const root = join(home.env.HOME, "ws");
  server.addWorkspace("ada", "ada-ws", root);
  for (let folder = 0; folder < FILES / 500; folder++) {
    const dir = join(root, "Game", "Content", `F${String(folder).padStart(3, "0")}`);
    mkdirSync(dir, { recursive: true });
    for (let file = 0; file < 500; file++)
      writeFileSync(join(dir, `Asset_${folder * 500 + file}.uasset`), "x");
  }
  const p4 = (args, stdio = "ignore") =>
    execFileSync(join(bin, "p4"), ["-p", server.port, "-u", "ada", "-c", "ada-ws", ...args], {
      env: server.env,
      stdio,
      maxBuffer: 1 << 30,
    });
  p4(["reconcile", "-a", "//ada-ws/..."]);

  const cliStart = performance.now();
  p4(["-ztag", "-Mj", "opened"], "pipe");
  const cliMs = performance.now() - cliStart;

  const session = await launch(server.env);
  try {
    await session.execute(
      "localStorage.setItem('cvn-session', arguments[0]);",
      JSON.stringify({ server: server.port, user: "ada", client: "ada-ws" }),
    );
    await session.reload();
    const count = `${FILES} of ${FILES} selected`;
    await until("the first refresh", () =>
      session.execute(
        "return document.querySelector('[data-testid=tick-count]')?.textContent === arguments[0] && !document.querySelector('[data-testid=refresh]').disabled;",
        count,
      ),
    );

    const refresh = await session.run(
      `const button = document.querySelector('[data-testid=refresh]');
       const start = performance.now();
       button.click();
       while (!button.disabled) await new Promise(requestAnimationFrame);
       while (button.disabled) await new Promise(requestAnimationFrame);
       ${PAINTED}
       return performance.now() - start;`,
    );
    const invoke = await session.run(
      `const start = performance.now();
       await window.keepShell.invoke("p4_opened", { scope: "" });
       return performance.now() - start;`,
    );
    console.log(`refresh to painted, ${FILES} opened files: ${ms(refresh.value)}`);
    console.log(`  of which the p4_opened answer alone, page to page: ${ms(invoke.value)}`);
    console.log(`  baseline, the stand-in's own p4 -ztag -Mj opened: ${ms(cliMs)}`);

    const scroll = await session.run(SCROLL, "[data-testid=file-list]");
    const bare = await session.run(
      `const box = document.createElement("div");
       box.style.cssText = "position:fixed;inset:0;overflow-y:auto;z-index:9999;background:#111";
       const space = document.createElement("div");
       space.style.height = (${FILES} * 52) + "px";
       box.append(space);
       box.id = "bare-list";
       document.body.append(box);
       const gaps = await (async (args) => { ${SCROLL} })(["#bare-list"]);
       box.remove();
       return gaps;`,
    );
    console.log(`scroll top to bottom, frame times: ${quantiles(scroll.value)}`);
    console.log(`  baseline, a bare list of the same height: ${quantiles(bare.value)}`);

    const tickAll = await session.run(
      `const box = document.querySelector('[data-testid=tick-all]');
       const count = document.querySelector('[data-testid=tick-count]');
       const start = performance.now();
       box.click();
       while (count.textContent !== "0 of ${FILES} selected") await new Promise(requestAnimationFrame);
       ${PAINTED}
       return performance.now() - start;`,
    );
    const toggle = await session.run(
      `const probe = document.body.appendChild(document.createElement("button"));
       const start = performance.now();
       probe.classList.toggle("on");
       ${PAINTED}
       probe.remove();
       return performance.now() - start;`,
    );
    console.log(`tick-all to painted: ${ms(tickAll.value)}`);
    console.log(`  baseline, one class toggled to painted: ${ms(toggle.value)}`);
  } finally {
    await session.end();
  }
});
