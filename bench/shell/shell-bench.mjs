// Prints the shell's figures, measured in the real window under the current DISPLAY:
//   xvfb-run -a node bench/shell/shell-bench.mjs <build>/bin
// Start-up is measured on corvane-keep; the channel figures on keep-shell-harness (the same shell
// with probe commands that answer at once, so only the shell's own cost is measured).
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const bin = resolve(process.argv[2] ?? "build/bin");
process.env.KEEP_BINARY = resolve(bin, "corvane-keep");
process.env.MESA_SHADER_CACHE_DISABLE = "true";
const { launch, privateHome } = await import("../../tests/e2e/support/keep-driver.mjs");
const { WATCH_FRAMES } = await import("../frame-gaps.mjs");

const percentile = (sorted, p) =>
  sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
const ms = (value) => `${value.toFixed(3)} ms`;

async function measured(binary, body) {
  const home = privateHome();
  const started = performance.now();
  const session = await launch(home.env, binary);
  const launchMs = performance.now() - started;
  try {
    return await body(session, launchMs);
  } finally {
    await session.end();
    home.remove();
  }
}

// Start to page loaded, five starts.
const starts = [];
const loads = [];
for (let i = 0; i < 5; i++) {
  await measured(process.env.KEEP_BINARY, async (session, launchMs) => {
    starts.push(launchMs);
    const timing = await session.execute(
      "const entry = performance.getEntriesByType('navigation')[0]; return entry.loadEventEnd;",
    );
    loads.push(timing);
  });
}
starts.sort((a, b) => a - b);
loads.sort((a, b) => a - b);
console.log(
  `start to page loaded (WebDriver launch included), median of 5: ${ms(starts[2])}`,
);
console.log(
  `  of which navigation start to load event in the page, median: ${ms(loads[2])}`,
);

// The page's clock ticks in whole milliseconds, so calls are timed in batches of 50 and each batch
// gives one per-call figure. The baselines are a bare fetch of the channel's scheme that is answered
// at once (an unknown byte answer) and a bare script message the shell refuses at once (no token),
// the floor of any call. Their batches take turns with the invoke batches, so all three are
// measured in the same moments of a shared machine.
async function roundTrips(session, label) {
  const rounds = await session.run(`
    const calls = {
      invoke: () => window.keepShell.invoke("probe_echo", { scope: "//depot" }),
      fetch: () => fetch("ipc://localhost/bytes/none", { method: "POST" }).then((r) => r.text()),
      message: () => window.webkit.messageHandlers.keep.postMessage("{}"),
    };
    const batch = 50;
    const perCall = { invoke: [], fetch: [], message: [] };
    for (const call of Object.values(calls)) for (let i = 0; i < 200; i++) await call();
    for (let round = 0; round < 60; round++) {
      for (const [name, call] of Object.entries(calls)) {
        const start = performance.now();
        for (let i = 0; i < batch; i++) await call();
        perCall[name].push((performance.now() - start) / batch);
      }
    }
    return perCall;`);
  const [invokes, fetches, messages] = ["invoke", "fetch", "message"].map(
    (name) => rounds.value[name].sort((a, b) => a - b),
  );
  const [invokeP50, fetchP50, messageP50] = [invokes, fetches, messages].map(
    (times) => percentile(times, 0.5),
  );
  console.log(
    `${label}invoke round trip, small JSON (60 batches of 50 calls): p50 ${ms(invokeP50)}, ` +
      `p95 ${ms(percentile(invokes, 0.95))} (target p50 <= 0.5 ms)`,
  );
  console.log(
    `  bare scheme fetch answered at once: p50 ${ms(fetchP50)}, ` +
      `p95 ${ms(percentile(fetches, 0.95))}; invoke/fetch p50 x${(invokeP50 / fetchP50).toFixed(2)} ` +
      `(target <= x0.6)`,
  );
  console.log(
    `  bare script message refused at once: p50 ${ms(messageP50)}; ` +
      `message/fetch p50 x${(messageP50 / fetchP50).toFixed(2)}`,
  );
}

// A large JSON answer is handed to the page whole by the program's web-process extension; beside it
// the byte transfer of the same size (fetched from the channel) and the page's own JSON.parse, in
// the same window, and the longest gap between page frames during the answer.
const RECORDS = `
  const best = async (call) => {
    let fastest = Infinity;
    for (let i = 0; i < 5; i++) {
      const start = performance.now();
      await call(i);
      fastest = Math.min(fastest, performance.now() - start);
    }
    return fastest;
  };
  const list = await window.keepShell.invoke("probe_records", { count: 50000 });
  const text = JSON.stringify(list);
  ${WATCH_FRAMES}
  let json = Infinity;
  let gap = 0;
  for (let i = 0; i < 5; i++) {
    const stopWatching = await watchFrames();
    const start = performance.now();
    // Each list differs from the one before: an unchanged one is not sent again.
    await window.keepShell.invoke("probe_records", { count: 50001 + i });
    json = Math.min(json, performance.now() - start);
    gap = Math.max(gap, await stopWatching());
  }
  return {
    size: text.length,
    json,
    gap,
    held: await best(() => window.keepShell.invoke("probe_records", { count: 50005 })),
    bytes: await best(() => window.keepShell.invoke("probe_bytes", { size: text.length })),
    parse: await best(async () => JSON.parse(text)),
  };`;

await measured(resolve(bin, "keep-shell-harness"), async (session) => {
  await roundTrips(session, "");

  const bytes = await session.run(`
    const times = [];
    for (let i = 0; i < 5; i++) {
      const start = performance.now();
      const buffer = await window.keepShell.invoke("probe_bytes", { size: 64 * 1024 * 1024 });
      if (buffer.byteLength !== 64 * 1024 * 1024) throw "wrong size";
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b);`);
  console.log(
    `64 MiB byte answer (5 calls): median ${ms(bytes.value[2])}, ` +
      `worst ${ms(bytes.value[4])} (target <= 1000 ms)`,
  );

  const { size, json, held, bytes: asBytes, parse, gap } = (await session.run(RECORDS)).value;
  console.log(
    `JSON answer of 50,000 records (${(size / 1e6).toFixed(1)} MB), handed to the page whole, ` +
      `best of 5: ${ms(json)}; longest gap between page frames ${ms(gap)}`,
  );
  console.log(`  the same list again, which the page holds: ${ms(held)}`);
  console.log(
    `  the same size as a byte answer (fetched): ${ms(asBytes)}; the page's JSON.parse of the ` +
      `text: ${ms(parse)}`,
  );

  const events = await session.run(`
    let received = 0;
    const stop = await window.keepShell.listen("p4-log", () => { received += 1; });
    const start = performance.now();
    await window.keepShell.invoke("probe_events", { count: 2000 });
    const elapsed = performance.now() - start;
    stop();
    return { elapsed, received };`);
  console.log(
    `2,000 events from one worker, emitted to all received: ${ms(events.value.elapsed)} ` +
      `(${events.value.received} received)`,
  );
});

// The same JSON answer with the harness alone, copied without the web-process extension beside it:
// large answers are fetched from the channel, 8 KiB per main-loop turn of the web process.
const alone = mkdtempSync(join(tmpdir(), "keep-alone-"));
try {
  copyFileSync(resolve(bin, "keep-shell-harness"), join(alone, "keep-shell-harness"));
  await measured(join(alone, "keep-shell-harness"), async (session) => {
    const { json, gap } = (await session.run(RECORDS)).value;
    console.log(
      `the same JSON answer, harness alone without its extension (fetched, as before): ` +
        `${ms(json)}; longest gap between page frames ${ms(gap)}`,
    );
  });
} finally {
  rmSync(alone, { recursive: true, force: true });
}

// A worker woken onto the main thread's CPU must not wait out a spin of the main thread, nor the
// main thread a worker's: the round trips again with every thread of the program on one CPU.
await measured(resolve(bin, "keep-shell-harness"), async (session) => {
  const program = session.program.child.pid;
  const mainCpu = readFileSync(`/proc/${program}/stat`, "utf8")
    .split(") ")[1]
    .split(" ")[36];
  execFileSync("taskset", ["-a", "-p", "-c", mainCpu, String(program)], {
    stdio: "ignore",
  });
  await roundTrips(session, "with every thread of the program on one CPU, ");
});
