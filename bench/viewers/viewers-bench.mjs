// Prints the viewers' figures in the real window under the current DISPLAY, each beside a bare
// page's (only highlight.js or three.js, injected into the same web view) measured in the same run:
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/viewers/viewers-bench.mjs build/bin
// Figures: a 5 MB C++ file and the largest previewed one (800,000 bytes) shown highlighted, and a
// 1-million-triangle GLB loaded and drawn (first frame), medians of three runs; the longest gap
// between page frames while the largest file opens; the web process's memory while 30 models are
// viewed one after another and after leaving the 3D view, beside what it held before the first and
// beside the bare web view's (a default WebKitWebView with a small page: bare-web-view), idle.
import { spawn } from "node:child_process";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const root = resolve(import.meta.dirname, "../..");
const bin = resolve(process.argv[2] ?? join(root, "build/bin"));
process.env.KEEP_BINARY = join(bin, "corvane-keep");
process.env.MESA_SHADER_CACHE_DISABLE = "true";
const { withStandinServer } = await import(
  "../../tests/e2e/support/standin-server.mjs"
);
const { signedIn, workspace } = await import(
  "../../tests/e2e/support/signed-in.mjs"
);
const { privateHome } = await import("../../tests/e2e/support/keep-driver.mjs");
const { SAMPLE_CPP, setValue } = await import(
  "../../tests/e2e/support/file-view-screens.mjs"
);
const { processFigures, processNamed } = await import("../process-figures.mjs");
const { build } = await import(
  pathToFileURL(join(root, "ui/node_modules/vite/dist/node/index.js"))
);

// The baseline libraries as one script that sets window.bare.
const [bundle] = await build({
  root: join(root, "ui"),
  configFile: false,
  logLevel: "silent",
  build: {
    write: false,
    minify: true,
    lib: {
      entry: join(root, "ui/bench/bare-libraries.js"),
      formats: ["iife"],
      name: "bare",
    },
  },
});
const bareScript = `${bundle.output[0].code}\nwindow.bare = bare;`;

// The bare web view's web process PSS once it has painted and been idle a few seconds.
async function bareWebViewPss() {
  const home = privateHome();
  const child = spawn(join(bin, "bare-web-view"), [], {
    env: { ...process.env, ...home.env },
    stdio: ["ignore", "pipe", "ignore"],
  });
  try {
    await new Promise((painted) =>
      child.stdout.on("data", (chunk) => {
        if (String(chunk).includes("painted")) painted();
      }),
    );
    await new Promise((next) => setTimeout(next, 3000));
    return processFigures(processNamed(child.pid, "WebKitWebProc")).pss;
  } finally {
    child.kill();
    home.remove();
  }
}
const bareWebView = await bareWebViewPss();

// C++ text of at least `bytes` bytes, cut at a line end.
function cppSource(bytes) {
  return SAMPLE_CPP.repeat(Math.ceil(bytes / SAMPLE_CPP.length));
}

// A GLB of one indexed grid mesh with columns × rows × 2 triangles.
function gridGlb(columns, rows) {
  const vertices = (columns + 1) * (rows + 1);
  const positions = new Float32Array(vertices * 3);
  for (let y = 0, v = 0; y <= rows; y++)
    for (let x = 0; x <= columns; x++, v++)
      positions.set([x / columns, Math.sin(x / 9) * 0.02, y / rows], v * 3);
  const indices = new Uint32Array(columns * rows * 6);
  for (let y = 0, i = 0; y < rows; y++)
    for (let x = 0; x < columns; x++) {
      const a = y * (columns + 1) + x;
      const b = a + columns + 1;
      indices.set([a, b, a + 1, a + 1, b, b + 1], i);
      i += 6;
    }
  const binary = Buffer.concat([
    Buffer.from(positions.buffer),
    Buffer.from(indices.buffer),
  ]);
  const json = Buffer.from(
    JSON.stringify({
      asset: { version: "2.0" },
      scene: 0,
      scenes: [{ nodes: [0] }],
      nodes: [{ mesh: 0 }],
      meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1 }] }],
      buffers: [{ byteLength: binary.length }],
      bufferViews: [
        { buffer: 0, byteOffset: 0, byteLength: positions.byteLength },
        {
          buffer: 0,
          byteOffset: positions.byteLength,
          byteLength: indices.byteLength,
        },
      ],
      accessors: [
        {
          bufferView: 0,
          componentType: 5126,
          count: vertices,
          type: "VEC3",
          min: [0, -0.02, 0],
          max: [1, 0.02, 1],
        },
        {
          bufferView: 1,
          componentType: 5125,
          count: indices.length,
          type: "SCALAR",
        },
      ],
    }),
  );
  const jsonChunk = Buffer.concat([
    json,
    Buffer.alloc((4 - (json.length % 4)) % 4, 0x20),
  ]);
  const chunk = (data, type) => {
    const head = Buffer.alloc(8);
    head.writeUInt32LE(data.length, 0);
    head.writeUInt32LE(type, 4);
    return Buffer.concat([head, data]);
  };
  const body = Buffer.concat([
    chunk(jsonChunk, 0x4e4f534a),
    chunk(binary, 0x004e4942),
  ]);
  const header = Buffer.alloc(12);
  header.writeUInt32LE(0x46546c67, 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + body.length, 8);
  return Buffer.concat([header, body]);
}

// An OBJ of one grid mesh with columns × rows × 2 triangles, as text.
function gridObj(columns, rows) {
  const lines = [];
  for (let y = 0; y <= rows; y++)
    for (let x = 0; x <= columns; x++)
      lines.push(
        `v ${(x / columns).toFixed(5)} ${(Math.sin(x / 9) * 0.02).toFixed(5)} ${(y / rows).toFixed(5)}`,
      );
  for (let y = 0; y < rows; y++)
    for (let x = 0; x < columns; x++) {
      const a = y * (columns + 1) + x + 1;
      const b = a + columns + 1;
      lines.push(`f ${a} ${b} ${a + 1}`, `f ${a + 1} ${b} ${b + 1}`);
    }
  return `${lines.join("\n")}\n`;
}

const MODELS = 30;

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

// In the page: clicks the Changes row of `depot` and times until `done` (a selector) is painted.
const APP = `
  const [depot, done] = args;
  const row = '[data-testid="file-row"][data-depot="' + depot + '"]';
  while (!document.querySelector(row)) await new Promise((next) => setTimeout(next, 2));
  const start = performance.now();
  document.querySelector(row).click();
  while (!document.querySelector(done)) await new Promise((next) => setTimeout(next, 2));
  await new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  return performance.now() - start;`;

// Around a script of the page: the longest time between two frames while it runs.
const longestGap = (script) => `
  let last = performance.now(), longest = 0, sampling = true;
  requestAnimationFrame(function tick(now) {
    longest = Math.max(longest, now - last);
    last = now;
    if (sampling) requestAnimationFrame(tick);
  });
  await (async () => { ${script} })();
  sampling = false;
  return longest;`;

// In the page, with only the bare libraries: read, highlight, insert and paint.
const BARE_CODE = `
  const start = performance.now();
  const bytes = await window.keepShell.invoke("read_depot", { depot: args[0] });
  const text = new TextDecoder().decode(bytes);
  const block = document.createElement("pre");
  block.style.cssText = "position:fixed;inset:0;overflow:auto;z-index:9999;background:#000;color:#fff";
  block.innerHTML = window.bare.hljs.highlight(text, { language: "cpp", ignoreIllegals: true }).value;
  document.body.appendChild(block);
  await new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  const elapsed = performance.now() - start;
  block.remove();
  return elapsed;`;

// In the page, with only the bare libraries: the OBJ loader's parse alone, which holds the page.
const BARE_OBJ_PARSE = `
  const bytes = await window.keepShell.invoke("read_depot", { depot: args[0] });
  const start = performance.now();
  new window.bare.OBJLoader().parse(new TextDecoder().decode(bytes));
  return performance.now() - start;`;

// In the page, with only the bare libraries: read, parse, and draw one frame of the model.
const BARE_MODEL = `
  const { THREE, GLTFLoader } = window.bare;
  const start = performance.now();
  const bytes = await window.keepShell.invoke("read_depot", { depot: args[0] });
  const gltf = await new GLTFLoader().parseAsync(bytes, "");
  const renderer = new THREE.WebGLRenderer({ antialias: true });
  renderer.setSize(800, 560);
  renderer.domElement.style.cssText = "position:fixed;left:0;top:0;z-index:9999";
  document.body.appendChild(renderer.domElement);
  const scene = new THREE.Scene();
  scene.add(gltf.scene, new THREE.DirectionalLight(0xffffff, 2), new THREE.AmbientLight(0xffffff, 0.4));
  const camera = new THREE.PerspectiveCamera(50, 800 / 560, 0.01, 100);
  camera.position.set(1.5, 1.2, 2);
  camera.lookAt(0.5, 0, 0.5);
  renderer.render(scene, camera);
  renderer.getContext().finish();
  await new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  const elapsed = performance.now() - start;
  renderer.dispose();
  renderer.domElement.remove();
  return elapsed;`;

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-main");
  const preview = cppSource(800_000).slice(0, 800_000);
  const files = {
    "Source/Big.cpp": cppSource(5 * 1024 * 1024),
    "Source/Preview.cpp": preview.slice(0, preview.lastIndexOf("\n") + 1),
    "Source/Tiny.cpp": "int tiny = 1;\n",
    "Art/million.glb": gridGlb(1000, 500),
    "Art/grid.obj": gridObj(500, 300),
  };
  // Each model its own file, so none is a cached answer.
  for (let i = 0; i < MODELS; i++)
    files[`Art/model${i}.glb`] = gridGlb(500 + i, 200);
  ws.p4(
    "add",
    ...Object.entries(files).map(([path, bytes]) => ws.put(path, bytes)),
  );

  const session = await signedIn(server, ws);
  try {
    await session.execute(bareScript);
    const run = async (script, ...args) => {
      // The list shows the file's row once the filter names it.
      if (args[0]?.startsWith("//"))
        await setValue(
          session,
          '[data-testid="filter"]',
          args[0].slice(args[0].lastIndexOf("/") + 1),
        );
      const outcome = await session.run(script, ...args);
      if (outcome.rejected) throw new Error(outcome.rejected);
      return outcome.value;
    };
    // Alternates with a tiny file, so every run shows its file anew.
    const appRuns = async (depot, done) => {
      const times = [];
      for (let i = 0; i < 3; i++) {
        await run(
          APP,
          "//depot/Source/Tiny.cpp",
          '[data-testid="file-view"][data-depot="//depot/Source/Tiny.cpp"] .code-body',
        );
        times.push(await run(APP, depot, done));
      }
      return median(times);
    };
    const bareRuns = async (script, depot) => {
      const times = [];
      for (let i = 0; i < 3; i++) times.push(await run(script, depot));
      return median(times);
    };
    await run(
      APP,
      "//depot/Source/Tiny.cpp",
      '[data-testid="file-view"] .code-body',
    );

    const view = (depot) => `[data-testid="file-view"][data-depot="${depot}"]`;
    // First, in a fresh page: thirty models one after another, then back to a code file.
    const webProcess = processNamed(session.program.child.pid, "WebKitWebProc");
    const pss = () => processFigures(webProcess).pss;
    await run(
      APP,
      "//depot/Source/Tiny.cpp",
      `${view("//depot/Source/Tiny.cpp")} .code-body`,
    );
    await new Promise((next) => setTimeout(next, 3000));
    const before = pss();
    let peak = before;
    const sampler = setInterval(() => (peak = Math.max(peak, pss())), 100);
    for (let i = 0; i < MODELS; i++) {
      await run(
        APP,
        `//depot/Art/model${i}.glb`,
        `${view(`//depot/Art/model${i}.glb`)} [data-testid="model-stats"][data-state="ok"]`,
      );
    }
    clearInterval(sampler);
    await run(
      APP,
      "//depot/Source/Tiny.cpp",
      `${view("//depot/Source/Tiny.cpp")} .code-body`,
    );
    const left = pss();
    await new Promise((next) => setTimeout(next, 30_000));
    const settled = pss();

    const big = await appRuns(
      "//depot/Source/Big.cpp",
      `${view("//depot/Source/Big.cpp")} .viewer-msg`,
    );
    const bigBare = await bareRuns(BARE_CODE, "//depot/Source/Big.cpp");
    const largest = await appRuns(
      "//depot/Source/Preview.cpp",
      `${view("//depot/Source/Preview.cpp")} .code-body .hljs-keyword`,
    );
    const largestBare = await bareRuns(BARE_CODE, "//depot/Source/Preview.cpp");
    const model = await appRuns(
      "//depot/Art/million.glb",
      '[data-testid="model-stats"][data-state="ok"]',
    );
    const modelBare = await bareRuns(BARE_MODEL, "//depot/Art/million.glb");

    // The longest gap between page frames while `depot` opens, the tiny file shown before it.
    const gapOpening = async (depot, done) => {
      await run(
        APP,
        "//depot/Source/Tiny.cpp",
        `${view("//depot/Source/Tiny.cpp")} .code-body`,
      );
      return run(longestGap(APP), depot, done);
    };
    const gap = await gapOpening(
      "//depot/Source/Preview.cpp",
      `${view("//depot/Source/Preview.cpp")} .code-body .hljs-keyword`,
    );
    const gapBare = await run(
      longestGap(BARE_CODE),
      "//depot/Source/Preview.cpp",
    );
    const objGap = await gapOpening(
      "//depot/Art/grid.obj",
      `${view("//depot/Art/grid.obj")} [data-testid="model-stats"][data-state="ok"]`,
    );
    const objParseBare = await run(BARE_OBJ_PARSE, "//depot/Art/grid.obj");

    const bytes = (path) => Buffer.byteLength(files[path]).toLocaleString("en");
    const mb = (kib) => `${(kib / 1024).toFixed(0)} MB`;
    console.log(
      `5 MB C++ file (${bytes("Source/Big.cpp")} bytes), click to shown:`,
    );
    console.log(
      `  code view: ${ms(big)} (the too-large notice: the code view previews at most 800,000 bytes)`,
    );
    console.log(`  bare highlight.js (read, highlight, paint): ${ms(bigBare)}`);
    console.log(
      `largest previewed C++ file (${bytes("Source/Preview.cpp")} bytes), click to highlighted text painted:`,
    );
    console.log(
      `  code view: ${ms(largest)}; bare highlight.js: ${ms(largestBare)}; ratio ${(largest / largestBare).toFixed(2)}`,
    );
    console.log(
      `1,000,000-triangle GLB (${bytes("Art/million.glb")} bytes), click to first frame:`,
    );
    console.log(
      `  model viewer: ${ms(model)}; bare three.js: ${ms(modelBare)}; ratio ${(model / modelBare).toFixed(2)}`,
    );
    console.log(
      "longest gap between page frames while the largest previewed file opens:",
    );
    console.log(
      `  code view: ${ms(gap)} (target <= 100 ms); bare highlight.js in the page: ${ms(gapBare)}`,
    );
    console.log(
      `longest gap between page frames while a 300,000-triangle OBJ (${bytes("Art/grid.obj")} bytes) opens:`,
    );
    console.log(
      `  model viewer, parsing in a worker: ${ms(objGap)} (its first frame drawn, under software GL ` +
        `here); bare OBJ loader's parse alone in the page: ${ms(objParseBare)}`,
    );
    console.log(
      `web process PSS, ${MODELS} models of 200,000 triangles viewed one after another:`,
    );
    console.log(
      `  before: ${mb(before)}; peak while viewing: ${mb(peak)} (target <= 600 MB); ` +
        `on leaving: ${mb(left)}; 30 s later: ${mb(settled)} (target <= before + 150 MB)`,
    );
    console.log(`  bare web view, idle: ${mb(bareWebView)}`);
  } finally {
    await session.end();
  }
});
