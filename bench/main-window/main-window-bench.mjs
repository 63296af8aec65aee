// Prints the main window's figures in the real window with 50,000 files opened in the default
// changelist on the stand-in server, each beside a baseline measured in the same run:
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/main-window/main-window-bench.mjs <build>/bin
// - memory over ten more refreshes, each after one file changed, and three workspace switches,
//   each workspace with the 50,000 files opened (baseline: the program after the first refresh),
//   measured first so that the figures below leave no garbage of their own in it;
// - refresh to painted after one file changed and with nothing changed (baseline: the stand-in's
//   own `p4 opened` of the same files), and where the time of the p4_opened answer goes;
// - frame times while scrolling from top to bottom (baseline: the same scroll of a bare list);
// - tick-all (baseline: one class toggled in the same web view, to the painted frame);
// - the longest gap between page frames while the History tab, a changelist of 1,500 files and a
//   search with many hits open (baseline: the longest gap of the idle window);
// - the refresh and its p4_opened answer again with the program alone, without its web-process
//   extension, which fetches large answers as the channel did before.
import { execFile, execFileSync } from "node:child_process";
import { promisify } from "node:util";
import {
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const FILES = 50000;
const BIG_CHANGE_FILES = 1500;
const SMALL_CHANGES = 49;
// How long the window stays idle before memory is read once more at the end.
const settleMs = 10000;
const CHANGED_FILE = "//depot/Game/Content/F000/Asset_0.uasset";
const bin = resolve(process.argv[2] ?? "build/bin");
process.env.KEEP_BINARY = join(bin, "corvane-keep");
process.env.MESA_SHADER_CACHE_DISABLE = "true";
process.env.P4D_REQUIRE_LOGIN = "0";
const { launch } = await import("../../tests/e2e/support/keep-driver.mjs");
const { withStandinServer } = await import(
  "../../tests/e2e/support/standin-server.mjs"
);
const { until } = await import("../../tests/e2e/support/x-display.mjs");
const { processFigures, processTree } = await import("../process-figures.mjs");
const { WATCH_FRAMES } = await import("../frame-gaps.mjs");

const mb = (kib) => `${(kib / 1024).toFixed(0)} MB`;
// The figures of every process of the tree that is still there.
const treeFigures = (root) =>
  processTree(root).flatMap((pid) => {
    try {
      return [processFigures(pid)];
    } catch {
      return [];
    }
  });
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const ms = (value) => `${value.toFixed(1)} ms`;
const quantiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p) =>
    sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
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
// Clicks Refresh once it takes clicks and waits for the list painted.
const REFRESH = `
  const button = document.querySelector('[data-testid=refresh]');
  while (button.disabled) await new Promise(requestAnimationFrame);
  const start = performance.now();
  button.click();
  while (!button.disabled) await new Promise(requestAnimationFrame);
  while (button.disabled) await new Promise(requestAnimationFrame);
  ${PAINTED}`;

// Runs in the page: starts `act` (a function body) and counts frames until `ready` (an
// expression) holds; gives the time to the painted frame and the longest gap between frames.
const framesWhile = (act, ready) => `
  let last = await new Promise(requestAnimationFrame);
  const start = performance.now();
  let worst = 0;
  (() => { ${act} })();
  for (let settled = 0; settled < 2; ) {
    const now = await new Promise(requestAnimationFrame);
    worst = Math.max(worst, now - last);
    last = now;
    if (now - start > 60000) throw "not ready within 60 s";
    if (settled > 0 || (${ready})) settled += 1;
  }
  return { ms: performance.now() - start, worst };`;

await withStandinServer(async (server, home) => {
  const root = join(home.env.HOME, "ws");
  server.addWorkspace("ada", "ada-ws", root);
  server.addWorkspace("ada", "ada-ws2", root);
  const p4 = (args, stdio = "ignore", client = "ada-ws") =>
    execFileSync(
      join(bin, "p4"),
      ["-p", server.port, "-u", "ada", "-c", client, ...args],
      {
        env: server.env,
        stdio,
        maxBuffer: 1 << 30,
      },
    );
  const writeFiles = (folder, names) => {
    mkdirSync(join(root, folder), { recursive: true });
    for (const name of names) writeFileSync(join(root, folder, name), "x");
  };

  // History: one changelist of 1,500 files and many small ones.
  writeFiles(
    "History/Big",
    Array.from({ length: BIG_CHANGE_FILES }, (_, i) => `Asset_${i}.uasset`),
  );
  p4(["reconcile", "-a", "//ada-ws/History/Big/..."]);
  p4(["submit", "-d", "One large changelist"]);
  for (let change = 0; change < SMALL_CHANGES; change++) {
    writeFiles("History/Small", [`Note_${change}.txt`]);
    p4(["reconcile", "-a", `//ada-ws/History/Small/Note_${change}.txt`]);
    p4(["submit", "-d", `Small changelist ${change}`]);
  }

  for (let folder = 0; folder < FILES / 500; folder++) {
    writeFiles(
      join("Game", "Content", `F${String(folder).padStart(3, "0")}`),
      Array.from(
        { length: 500 },
        (_, file) => `Asset_${folder * 500 + file}.uasset`,
      ),
    );
  }
  p4(["reconcile", "-a", "//ada-ws/Game/..."]);
  p4(["reconcile", "-a", "//ada-ws2/Game/..."], "ignore", "ada-ws2");

  // Starts `binary` signed in to ada-ws2 (or `client`) with the files listed. A script that throws
  // in the page ends the bench with its text.
  const listed = (session) =>
    session.execute(
      "return !!document.querySelector('[data-testid=tick-count]')?.textContent.endsWith(arguments[0]) && !document.querySelector('[data-testid=refresh]').disabled;",
      ` of ${FILES} selected`,
    );
  const signedIn = async (binary, client) => {
    const session = await launch(server.env, binary);
    const run = session.run.bind(session);
    session.run = async (...args) => {
      const result = await run(...args);
      if ("rejected" in result)
        throw new Error(`in the page: ${result.rejected}`);
      return result;
    };
    await session.execute(
      "localStorage.setItem('cvn-session', arguments[0]);",
      JSON.stringify({ server: server.port, user: "ada", client }),
    );
    await session.reload();
    await until("the first refresh", () => listed(session));
    return session;
  };

  // Refresh after one file changed (a new list for the page), then with nothing changed (the page
  // keeps the list it holds), best of three, in the workspace ada-ws2; then the p4_opened answer
  // alone, cut where the native side reports the p4 run (its p4-log event: p4 ran and its output
  // was read) and where the page has the answer, with the longest gap between page frames on the
  // way; the page's own JSON.parse of the answer's text is timed apart.
  const change = (verb) => p4([verb, CHANGED_FILE], "ignore", "ada-ws2");
  const bestOf3 = async (measure) => {
    let best = Infinity;
    for (let round = 0; round < 3; round++)
      best = Math.min(best, await measure(round));
    return best;
  };
  const refreshFigures = async (session) => {
    const refresh = await bestOf3(async (round) => {
      change(round % 2 === 0 ? "lock" : "unlock");
      return (await session.run(`${REFRESH} return performance.now() - start;`))
        .value;
    });
    const unchanged = (
      await session.run(`${REFRESH} return performance.now() - start;`)
    ).value;
    await pause(2000);
    // Each round's list differs from the last, as a changed list travels in full.
    const hops = {};
    for (let round = 0; round < 3; round++) {
      change(round % 2 === 0 ? "unlock" : "lock");
      const figures = await session.run(
        `let logged = 0;
         const stop = await window.keepShell.listen("p4-log", ({ payload }) => {
           if (payload.cmd === "p4 opened") logged = performance.now();
         });
         ${WATCH_FRAMES}
         const stopWatching = await watchFrames();
         const start = performance.now();
         const files = await window.keepShell.invoke("p4_opened", { scope: "" });
         const answered = performance.now();
         const gap = await stopWatching();
         stop();
         const text = JSON.stringify(files);
         const parseStart = performance.now();
         JSON.parse(text);
         return {
           total: answered - start,
           native: logged - start,
           rest: answered - logged,
           gap,
           parse: performance.now() - parseStart,
           size: text.length,
         };`,
      );
      for (const key in figures.value)
        hops[key] = Math.min(hops[key] ?? Infinity, figures.value[key]);
    }
    const changesCall = await session.run(
      `let best = Infinity;
       for (let round = 0; round < 3; round++) {
         const start = performance.now();
         await window.keepShell.invoke("p4_changes", {});
         best = Math.min(best, performance.now() - start);
       }
       return best;`,
    );
    return { refresh, unchanged, hops, changes: changesCall.value };
  };

  const printAnswer = ({ total, native, rest, gap, parse, size }) => {
    console.log(`  the p4_opened answer alone, page to page: ${ms(total)}`);
    console.log(
      `    call to p4 run and read (its p4-log event in the page): ${ms(native)}`,
    );
    console.log(
      `    then to the answer in the page: ${ms(rest)} (${(size / 1e6).toFixed(1)} MB of JSON; ` +
        `the page's own JSON.parse of it ${ms(parse)})`,
    );
    console.log(
      `    longest gap between page frames during the call: ${ms(gap)}`,
    );
  };
  let baseline;

  const session = await signedIn(process.env.KEEP_BINARY, "ada-ws");
  const program = session.program.child.pid;
  const memory = () => {
    const figures = treeFigures(program);
    return {
      program: figures[0].pss,
      all: figures.reduce((total, figure) => total + figure.pss, 0),
      // PSS shares library pages among every process that maps them, other WebKit programs on the
      // machine too, and a library page is private only while no other process maps it; anonymous
      // memory is the processes' own data alone.
      allAnonymous: figures.reduce(
        (total, figure) => total + figure.anonymous,
        0,
      ),
      // The p4 runs under way hold under 1 MB each: counted, not named.
      each: [
        ...figures
          .filter((f) => f.pss >= 1024)
          .map((f) => `${f.name} ${mb(f.pss)} (anonymous ${mb(f.anonymous)})`),
        `${figures.filter((f) => f.pss < 1024).length} processes under 1 MB`,
      ].join(", "),
    };
  };
  try {
    // Ticked or not: tick-all below unticks them all.
    await pause(1500);
    const first = memory();

    // Memory, before any figure below adds its own garbage to the page: ten more refreshes, each
    // with one file locked or unlocked since the last so that each brings a new list, then three
    // workspace switches.
    const pss = [];
    for (let round = 0; round < 10; round++) {
      p4([round % 2 === 0 ? "lock" : "unlock", CHANGED_FILE]);
      await session.run(REFRESH);
      // The files others hold come after the paint.
      await pause(1500);
      pss.push(memory());
    }
    const clients = ["ada-ws2", "ada-ws", "ada-ws2"];
    for (const client of clients) {
      // The list is asked for again while it does not come (the button waits for a busy window).
      await until(`the workspace ${client} in the list`, () =>
        session.execute(
          `const item = document.querySelector('[data-testid=workspace-item][data-client="${client}"]');
           if (item) {
             item.click();
             return true;
           }
           if (!(performance.now() - (window.benchAsked ?? -Infinity) < 3000)) {
             window.benchAsked = performance.now();
             document.querySelector('[data-testid=connection-workspace]').closest('button').click();
           }
           return false;`,
        ),
      );
      await until(
        `the switch to ${client}`,
        async () =>
          (await session.execute(
            "return document.querySelector('[data-testid=connection-workspace]')?.textContent;",
          )) === client && (await listed(session)),
      );
      await pause(1500);
      pss.push(memory());
    }
    const last = pss[pss.length - 1];
    const worstAll = Math.max(...pss.map((figure) => figure.all));
    console.log(
      `PSS after the first refresh: program ${mb(first.program)}, all processes ${mb(first.all)}`,
    );
    console.log(
      `  after each of 10 refreshes, program / all processes: ${pss
        .slice(0, 10)
        .map((f) => `${mb(f.program)} / ${mb(f.all)}`)
        .join(", ")}`,
    );
    console.log(
      `  after each of 3 workspace switches, program / all processes: ` +
        `${pss
          .slice(10)
          .map((f) => `${mb(f.program)} / ${mb(f.all)}`)
          .join(", ")}`,
    );
    console.log(
      `  at the end: program ${mb(last.program)} (${mb(last.program - first.program)} more than ` +
        `after the first refresh, target <= 50 MB), all processes ${mb(last.all)} ` +
        `(most on the way ${mb(worstAll)}, target <= 300 MB; anonymous ${mb(last.allAnonymous)}, ` +
        `after the first refresh ${mb(first.allAnonymous)})`,
    );
    console.log(`  at the end, each process: ${last.each}`);
    // Each figure above is taken 1.5 s after its refresh, before the page's garbage is collected
    // and its freed pages given back, which takes the web process a few seconds once idle.
    await pause(settleMs);
    const settled = memory();
    console.log(
      `  ${settleMs / 1000} s later, the window idle: all processes ${mb(settled.all)} ` +
        `(target <= 300 MB; anonymous ${mb(settled.allAnonymous)}), each: ${settled.each}`,
    );

    // The switches above left the window on ada-ws2. Best of three each, in the same state: p4
    // opened alone from the command line; the server work of a refresh from the command line (the
    // files opened, beside the pending changelists; the changelist listing takes the list's run of
    // opened to tell the changelists that hold files).
    const run = (args) =>
      promisify(execFile)(
        join(bin, "p4"),
        [
          "-p",
          server.port,
          "-u",
          "ada",
          "-c",
          "ada-ws2",
          "-ztag",
          "-Mj",
          ...args,
        ],
        { env: server.env, maxBuffer: 1 << 30 },
      );
    const timed = async (work) => {
      const start = performance.now();
      await work();
      return performance.now() - start;
    };
    const cliMs = await bestOf3(() => timed(() => run(["opened"])));
    const bothMs = await bestOf3(() =>
      timed(() =>
        Promise.all([
          run(["opened"]),
          run(["changes", "-l", "-s", "pending", "-u", "ada", "-c", "ada-ws2"]),
        ]),
      ),
    );
    const { refresh, unchanged, hops, changes } = await refreshFigures(session);
    baseline = { cliMs, refresh };
    console.log(
      `refresh to painted, ${FILES} opened files, one changed, best of 3: ${ms(refresh)} ` +
        `(x${(refresh / cliMs).toFixed(2)} p4 alone, target <= x2)`,
    );
    console.log(
      `  nothing changed: ${ms(unchanged)} (x${(unchanged / cliMs).toFixed(2)} p4 alone)`,
    );
    console.log(
      `  baseline, the stand-in's own p4 -ztag -Mj opened, best of 3: ${ms(cliMs)}`,
    );
    console.log(
      `  the refresh's runs from the command line, opened beside changes: ` +
        `${ms(bothMs)} (the refresh x${(refresh / bothMs).toFixed(2)})`,
    );
    printAnswer(hops);
    console.log(
      `  the p4_changes call alone (a run of opened of its own), best of 3: ${ms(changes)}`,
    );
    console.log(
      `  the rest, the page applying the list and painting it: ` +
        `${ms(refresh - Math.max(hops.total, changes))}`,
    );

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
    console.log(
      `scroll top to bottom, frame times: ${quantiles(scroll.value)}`,
    );
    console.log(
      `  baseline, a bare list of the same height: ${quantiles(bare.value)}`,
    );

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
    console.log(
      `  baseline, one class toggled to painted: ${ms(toggle.value)}`,
    );

    // Frames: the idle window, then the History tab, a large changelist and a search.
    const idle = await session.run(
      framesWhile("", "performance.now() - start > 1000"),
    );
    const history = await session.run(
      framesWhile(
        "document.querySelector('[data-testid=tab-history]').click();",
        "document.querySelectorAll('[data-testid=history-row]').length > 0",
      ),
    );
    const bigChange = await session.run(
      framesWhile(
        `[...document.querySelectorAll('[data-testid=history-row]')]
           .find((row) => row.textContent.includes("One large changelist")).click();`,
        `document.querySelector('[data-testid=history-detail]')?.textContent.includes('${BIG_CHANGE_FILES} file') &&
         !!document.querySelector('[data-testid=history-file]')`,
      ),
    );
    await session.run(
      `document.querySelector('[data-testid=menu-tools]').click();
       while (!document.querySelector('[data-testid=open-search]'))
         await new Promise(requestAnimationFrame);
       document.querySelector('[data-testid=open-search]').click();
       while (!document.querySelector('[data-testid=search-input]'))
         await new Promise(requestAnimationFrame);`,
    );
    const search = await session.run(
      framesWhile(
        `const input = document.querySelector('[data-testid=search-input]');
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "Asset");
         input.dispatchEvent(new Event("input", { bubbles: true }));`,
        "document.querySelectorAll('[data-testid=search-result]').length > 0",
      ),
    );
    // The answer holds the native side's cap of 200 hits; the dialog draws the rows in view.
    const searchRows = await session.execute(
      "return document.querySelectorAll('[data-testid=search-result]').length;",
    );
    const frames = (label, figure) =>
      console.log(
        `${label}: longest gap between frames ${ms(figure.worst)} (target <= 100 ms), ` +
          `painted after ${ms(figure.ms)}`,
      );
    frames(
      `History tab opened (${SMALL_CHANGES + 1} changelists)`,
      history.value,
    );
    frames(
      `changelist of ${BIG_CHANGE_FILES} files opened in History`,
      bigChange.value,
    );
    frames(`search "Asset" (200 hits, ${searchRows} rows drawn)`, search.value);
    console.log(
      `  baseline, the idle window for 1 s: longest gap ${ms(idle.value.worst)}`,
    );
  } finally {
    await session.end();
  }

  // The same refresh with the program alone, copied without the web-process extension beside it:
  // large answers are fetched from the channel 8 KiB per main-loop turn of the web process.
  const alone = mkdtempSync(join(tmpdir(), "keep-alone-"));
  try {
    copyFileSync(process.env.KEEP_BINARY, join(alone, "corvane-keep"));
    const fetching = await signedIn(join(alone, "corvane-keep"), "ada-ws2");
    try {
      // Warmed up by a few refreshes first, as the program above was by its own.
      for (let round = 0; round < 5; round++) await fetching.run(REFRESH);
      const { refresh, hops } = await refreshFigures(fetching);
      console.log(
        `the program alone, without its web-process extension (large answers fetched): refresh ` +
          `to painted ${ms(refresh)} (x${(refresh / baseline.cliMs).toFixed(2)} p4 alone; with ` +
          `the extension x${(baseline.refresh / baseline.cliMs).toFixed(2)})`,
      );
      printAnswer(hops);
    } finally {
      await fetching.end();
    }
  } finally {
    rmSync(alone, { recursive: true, force: true });
  }
});
