// Prints the program's memory, threads and start-up, each beside the bare web view measured in
// the same run (a window with a default WebKitWebView and a small page: bare-web-view):
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/shell/footprint-bench.mjs <build>/bin
// Memory is PSS and anonymous memory per process (PSS, and private memory too, depend on what else
// maps the same libraries; anonymous memory is the process's own data),
// at the Connect screen and at an idle main window signed in to the stand-in server. Start-up is
// exec to first paint (the splash) and the CPU all processes spent up to the Connect screen.
import { spawn } from "node:child_process";
import { chmodSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const bin = resolve(process.argv[2] ?? "build/bin");
process.env.KEEP_BINARY = resolve(bin, "corvane-keep");
process.env.MESA_SHADER_CACHE_DISABLE = "true";
process.env.GSETTINGS_BACKEND = "memory";
const { launch, privateHome } = await import("../../tests/e2e/support/keep-driver.mjs");
const { processFigures, processTree } = await import("../process-figures.mjs");
const { withStandinServer } = await import(
  "../../tests/e2e/support/standin-server.mjs"
);
const { connectTo, nextScreen } = await import(
  "../../tests/e2e/support/page-screens.mjs"
);

const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const idleMs = 4000;

const mb = (kib) => `${(kib / 1024).toFixed(0)} MB`;
function report(label, root) {
  const figures = processTree(root).map(processFigures);
  const sum = (key) =>
    figures.reduce((total, figure) => total + figure[key], 0);
  console.log(
    `${label}: PSS ${mb(sum("pss"))}, anonymous ${mb(sum("anonymous"))}, ${sum("threads")} threads`,
  );
  for (const figure of figures) {
    console.log(
      `    ${figure.name.padEnd(16)} PSS ${mb(figure.pss).padStart(7)}  anonymous ` +
        `${mb(figure.anonymous).padStart(7)}  ${String(figure.threads).padStart(3)} threads`,
    );
  }
  return { pss: sum("pss"), cpu: sum("cpu") };
}

// A wrapper that notes its pid and the time of the exec, so the figures start at the exec.
function wrapper(home, program) {
  const path = join(home.env.HOME, "exec-wrapper");
  writeFileSync(
    path,
    `#!/bin/sh\necho $$ $(date +%s%3N) > '${path}.started'\nexec '${program}' "$@"\n`,
  );
  chmodSync(path, 0o755);
  return {
    path,
    started: () =>
      readFileSync(`${path}.started`, "utf8").trim().split(" ").map(Number),
  };
}

// The bare web view.
const bareHome = privateHome();
const bare = wrapper(bareHome, join(bin, "bare-web-view"));
const bareChild = spawn(bare.path, [], {
  env: { ...process.env, ...bareHome.env },
  stdio: ["ignore", "pipe", "ignore"],
});
const paintedAt = await new Promise((done) => {
  bareChild.stdout.on("data", (chunk) => {
    const found = String(chunk).match(/painted ([\d.]+)/);
    if (found) done(Number(found[1]));
  });
});
const [barePid, bareExec] = bare.started();
const bareCpu = report("bare web view at first paint", barePid).cpu;
await pause(idleMs);
const bareIdle = report("bare web view, idle", barePid);
bareChild.kill();
bareHome.remove();

// The program at the Connect screen.
const home = privateHome();
const keep = wrapper(home, process.env.KEEP_BINARY);
const session = await launch(home.env, keep.path);
let keepFirstPaint;
let keepCpu;
let keepIdle;
try {
  if ((await nextScreen(session)) !== "connect-screen")
    throw new Error("no Connect screen");
  const [pid, exec] = keep.started();
  keepCpu = report("corvane-keep at the Connect screen", pid).cpu;
  keepFirstPaint =
    (await session.execute(
      `const paint = performance.getEntriesByType("paint")[0];
       return paint ? performance.timeOrigin + paint.startTime : null;`,
    )) - exec;
  await pause(idleMs);
  keepIdle = report("corvane-keep at the Connect screen, idle", pid);
  const webgl = await session.execute(
    `const canvas = document.createElement("canvas");
     const gl = canvas.getContext("webgl2");
     if (!gl) return "no WebGL 2 context";
     gl.clearColor(0, 1, 0, 1);
     gl.clear(gl.COLOR_BUFFER_BIT);
     const pixel = new Uint8Array(4);
     gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
     return pixel.join() === "0,255,0,255" ? "works" : "draws wrong pixels " + pixel.join();`,
  );
  console.log(`  WebGL in the page: ${webgl}`);
} finally {
  await session.end();
  home.remove();
}

console.log(
  `exec to first paint: corvane-keep ${keepFirstPaint.toFixed(0)} ms (target <= 600 ms), ` +
    `bare web view ${(paintedAt - bareExec).toFixed(0)} ms`,
);
console.log(
  `CPU, all processes: corvane-keep to the Connect screen ${keepCpu.toFixed(2)} s, ` +
    `bare web view to first paint ${bareCpu.toFixed(2)} s`,
);
console.log(
  `PSS idle: corvane-keep at the Connect screen ${mb(keepIdle.pss)} (target <= 250 MB), ` +
    `bare web view ${mb(bareIdle.pss)}`,
);

// The program signed in, at an idle main window.
const password = "keep-bench-pass";
await withStandinServer(async (server, serverHome) => {
  server.addWorkspace("ada", "ada-main", join(serverHome.env.HOME, "main"));
  server.p4("ada", ["passwd"], `${password}\n${password}\n`);
  const signedIn = wrapper(serverHome, process.env.KEEP_BINARY);
  const main = await launch(server.env, signedIn.path);
  try {
    await nextScreen(main);
    await connectTo(main, {
      server: server.port,
      user: "ada",
      client: "ada-main",
      password,
    });
    await pause(idleMs);
    const idle = report(
      "corvane-keep at an idle main window",
      signedIn.started()[0],
    );
    console.log(`PSS idle: main window ${mb(idle.pss)} (target <= 250 MB)`);
  } finally {
    await main.end();
  }
});
