// A small WebDriver client for the real window: starts corvane-keep with private HOME/XDG folders
// and its remote inspector on an address of its own, attaches WebKitWebDriver to it, and offers the
// few commands the tests use.
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { within } from "./x-display.mjs";

export const binary = process.env.KEEP_BINARY;
if (!binary) throw new Error("KEEP_BINARY must name the built corvane-keep");
// Without a display the program cannot start and the driver would wait for it until the time-out.
if (!process.env.DISPLAY) throw new Error("no DISPLAY: run the real-window tests under xvfb-run");

// Each launch gets an address of its own in the loopback range for the program's inspector and its
// driver: ports picked free at once by two tests then never meet, and a driver can only reach its
// own program.
function privateLoopbackHost() {
  const byte = () => 1 + Math.floor(Math.random() * 254);
  return `127.${byte()}.${byte()}.${byte()}`;
}

function freePort(host) {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, host, () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Whether something listens on host:port, read from the kernel's table without connecting to it.
function listening(host, port) {
  const hex = (value, digits) => value.toString(16).toUpperCase().padStart(digits, "0");
  const address = host
    .split(".")
    .reverse()
    .map((byte) => hex(Number(byte), 2))
    .join("");
  const local = `${address}:${hex(port, 4)}`;
  return readFileSync("/proc/net/tcp", "utf8")
    .split("\n")
    .some((line) => {
      const fields = line.trim().split(/\s+/);
      return fields[1] === local && fields[3] === "0A";
    });
}

// Process groups started here and not yet ended: whatever way the test ends, none is left behind.
const groups = new Set();
const killGroup = (pid) => {
  try {
    process.kill(-pid, "SIGKILL");
  } catch {
    // already gone
  }
};
process.once("exit", () => groups.forEach(killGroup));
for (const signal of ["SIGINT", "SIGTERM"]) process.once(signal, () => process.exit(1));

// A command in a process group of its own, so that ending it also ends every process it started.
// It does not hold the test open: a test that forgets one, or throws, still ends.
class Group {
  constructor(command, args, env) {
    this.child = spawn(command, args, {
      env: { ...process.env, ...env },
      stdio: ["ignore", "inherit", "inherit"],
      detached: true,
    });
    this.failure = null;
    this.child.once("error", (error) => (this.failure = error));
    if (this.child.pid) groups.add(this.child.pid);
    this.child.unref();
  }

  get running() {
    return !this.failure && this.child.exitCode === null && this.child.signalCode === null;
  }

  // Gives the command `graceMs` to end by itself, then ends what is left of its group.
  async stop(graceMs = 0) {
    await within(graceMs, () => !this.running);
    if (!this.child.pid) return;
    killGroup(this.child.pid);
    groups.delete(this.child.pid);
    await within(10000, () => !this.running);
  }
}

// Folders for one test: HOME and the XDG folders, kept across restarts within the test.
export function privateHome() {
  const root = mkdtempSync(join(tmpdir(), "keep-e2e-"));
  const env = { HOME: join(root, "home") };
  for (const [name, folder] of [
    ["XDG_DATA_HOME", "data"],
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_CACHE_HOME", "cache"],
  ]) {
    env[name] = join(root, folder);
    mkdirSync(env[name], { recursive: true });
  }
  mkdirSync(env.HOME, { recursive: true });
  return { env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

export class Session {
  constructor(program, driver, base) {
    this.program = program;
    this.driver = driver;
    this.base = base;
    this.id = null;
  }

  async request(method, path, body) {
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }

  title() {
    return this.request("GET", "/title");
  }

  windowRect() {
    return this.request("GET", "/window/rect");
  }

  // The WebDriver id of the first element matching a CSS selector.
  async element(selector) {
    const element = await this.request("POST", "/element", {
      using: "css selector",
      value: selector,
    });
    return Object.values(element)[0];
  }

  async click(selector) {
    await this.request("POST", `/element/${await this.element(selector)}/click`, {});
  }

  // Replaces an input's text by typing `text` into it with real key events.
  async type(selector, text) {
    const id = await this.element(selector);
    await this.request("POST", `/element/${id}/clear`, {});
    await this.request("POST", `/element/${id}/value`, { text });
  }

  // The window's content as PNG bytes. The view composites no layers, and then hands out a
  // snapshot only after its next paint, which a page at rest never makes: meanwhile one pixel
  // changes by far less than one colour level, which makes paints without changing the picture.
  async screenshot() {
    await this.execute(`
      const pixel = document.createElement("div");
      pixel.style = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; " +
        "pointer-events: none; z-index: 2147483647";
      document.documentElement.append(pixel);
      let dark = false;
      const timer = setInterval(() => {
        dark = !dark;
        pixel.style.background = dark ? "rgba(0, 0, 0, 0.001)" : "rgba(255, 255, 255, 0.001)";
      }, 10);
      window.__keepRepaint = () => {
        clearInterval(timer);
        pixel.remove();
      };`);
    try {
      return Buffer.from(await this.request("GET", "/screenshot"), "base64");
    } finally {
      await this.execute("window.__keepRepaint(); delete window.__keepRepaint;");
    }
  }

  // Loads the page again; resolves once it has rendered.
  async reload() {
    await this.request("POST", "/refresh", {});
    await this.waitForPage();
  }

  execute(script, ...args) {
    return this.request("POST", "/execute/sync", { script, args });
  }

  // `script` is the body of an async function; its resolved value comes back, a rejection is
  // returned as {rejected: reason} so tests can check rejection texts.
  run(script, ...args) {
    return this.request("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
        (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
          .then((value) => done({ value }), (reason) => done({ rejected: String(reason) }));`,
      args,
    });
  }

  async waitForPage(ms = pageLimitMs) {
    const ready = await within(ms, () =>
      this.execute(
        "return document.readyState === 'complete' && !!window.keepShell && " +
          "!!document.querySelector('#root')?.childElementCount",
      ),
    );
    if (!ready) throw new Error(`the page was not ready within ${ms / 1000} s`);
  }

  // Ends the session: closes the window, which ends the program, and ends the driver. What the
  // program left running, or a program that does not end, is ended with its process group.
  async end() {
    const ask = (method, path) =>
      fetch(`${this.base}/session/${this.id}${path}`, {
        method,
        signal: AbortSignal.timeout(10000),
      }).catch(() => {}); // the program may have ended already
    try {
      if (this.id && this.program.running) await ask("DELETE", "/window");
      if (this.id) await ask("DELETE", "");
    } finally {
      await this.driver.stop();
      await this.program.stop(30000);
    }
  }

  // Attaches the driver to the program: both up, the inspector listening, a session, the page.
  async open(inspector, ms) {
    const deadline = Date.now() + ms;
    const left = () => Math.max(0, deadline - Date.now());
    const up = async (what, check) => {
      const ok = await within(left(), async () => {
        if (!this.program.running) throw new Error("the program ended while starting");
        if (!this.driver.running) throw new Error("WebKitWebDriver ended while starting");
        return check();
      });
      if (!ok) throw new Error(`${what} did not come up within ${ms / 1000} s`);
    };
    await up("the driver", () =>
      fetch(`${this.base}/status`, { signal: AbortSignal.timeout(5000) }).then(
        (response) => response.ok,
        () => false,
      ),
    );
    await up("the program's inspector", () => listening(inspector.host, inspector.port));
    const response = await fetch(`${this.base}/session`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ capabilities: {} }),
      signal: AbortSignal.timeout(left()),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`new session: ${JSON.stringify(answer.value)}`);
    this.id = answer.value.sessionId;
    await this.request("POST", "/timeouts", { script: 120000 });
    await this.waitForPage(left());
  }
}

// Bounds on starting the program, generous for a loaded machine: a start that takes longer has
// failed, and is made again from scratch.
const launchLimitMs = 45000;
const launchAttempts = 3;
const pageLimitMs = 60000;

// Starts `program` with `env` added, attaches a WebKitWebDriver to it and waits until its page is
// loaded. The driver only attaches (it could launch the program itself, but then picks the
// inspector's port on 127.0.0.1, where two launches at once can meet).
export async function launch(env = {}, program = binary) {
  for (let attempt = 1; ; attempt++) {
    const host = privateLoopbackHost();
    const inspector = { host, port: await freePort(host) };
    let port;
    do port = await freePort(host);
    while (port === inspector.port);
    const session = new Session(
      new Group(program, [], {
        ...env,
        WEBKIT_INSPECTOR_SERVER: `${host}:${inspector.port}`,
        GTK_OVERLAY_SCROLLING: "1",
      }),
      new Group("WebKitWebDriver", [
        `--host=${host}`,
        `--port=${port}`,
        `--target=${host}:${inspector.port}`,
      ]),
      `http://${host}:${port}`,
    );
    try {
      await session.open(inspector, launchLimitMs);
      return session;
    } catch (error) {
      await session.driver.stop();
      await session.program.stop();
      if (attempt === launchAttempts) throw error;
      console.error(`launch ${attempt} of ${program} failed (${error.message}); starting again`);
    }
  }
}

// Runs `body(session)` against a freshly launched program with private folders, always cleaning up.
export async function withProgram(body, { env = {} } = {}) {
  const home = privateHome();
  const session = await launch({ ...home.env, ...env });
  try {
    await body(session, home);
  } finally {
    await session.end();
    home.remove();
  }
}
