// A small WebDriver client for the real window: starts WebKitWebDriver on a free port, launches
// corvane-keep through it with private HOME/XDG folders, and offers the few commands the tests use.
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const binary = process.env.KEEP_BINARY;
if (!binary) throw new Error("KEEP_BINARY must name the built corvane-keep");
// Without a display the program cannot start and the driver would wait for it until the time-out.
if (!process.env.DISPLAY) throw new Error("no DISPLAY: run the real-window tests under xvfb-run");

// Each driver gets an address of its own in the loopback range, so two tests that pick the same
// free port at once cannot end up talking to one another's driver.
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

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
  constructor(driver, base, id) {
    this.driver = driver;
    this.base = base;
    this.id = id;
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

  async waitForPage() {
    for (;;) {
      const ready = await this.execute(
        "return document.readyState === 'complete' && !!window.keepShell && " +
          "!!document.querySelector('#root')?.childElementCount",
      );
      if (ready) return;
      await pause(50);
    }
  }

  // Ends the session; the driver closes the window, which ends the program.
  async end() {
    try {
      await fetch(`${this.base}/session/${this.id}`, { method: "DELETE" });
    } finally {
      await this.driver.stop();
    }
  }
}

class Driver {
  constructor(child, base) {
    this.child = child;
    this.base = base;
    this.exited = new Promise((resolve) => child.once("exit", resolve));
  }

  async stop() {
    this.child.kill("SIGTERM");
    await this.exited;
  }
}

// Starts WebKitWebDriver on a free port; another process may take the port first, so a driver
// that ends before it answers is started again on another port.
async function startDriver(env) {
  for (;;) {
    const host = privateLoopbackHost();
    const port = await freePort(host);
    const child = spawn("WebKitWebDriver", [`--port=${port}`, `--host=${host}`], {
      env: { ...process.env, ...env },
      stdio: ["ignore", "inherit", "inherit"],
    });
    const driver = new Driver(child, `http://${host}:${port}`);
    let ended = false;
    driver.exited.then(() => (ended = true));
    while (!ended) {
      try {
        if ((await fetch(`${driver.base}/status`)).ok) return driver;
      } catch {
        await pause(50);
      }
    }
  }
}

// Starts `program` under WebKitWebDriver with `env` added and waits until its page is loaded.
export async function launch(env = {}, program = binary) {
  const driver = await startDriver(env);
  const base = driver.base;
  const response = await fetch(`${base}/session`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: program, args: [] } },
      },
    }),
  });
  const answer = await response.json();
  if (!response.ok) {
    await driver.stop();
    throw new Error(`new session: ${JSON.stringify(answer.value)}`);
  }
  const session = new Session(driver, base, answer.value.sessionId);
  await session.request("POST", "/timeouts", { script: 120000 });
  await session.waitForPage();
  return session;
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
