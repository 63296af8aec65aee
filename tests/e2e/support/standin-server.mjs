// The stand-in Perforce server beside the program under test: started in a folder of the test's
// HOME, seeded with ordinary `p4` commands, stopped by the test.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { binary, privateHome } from "./keep-driver.mjs";
import { until } from "./x-display.mjs";

const bin = dirname(binary);

// `home` comes from privateHome(); the returned env runs the program with the stand-in `p4`.
async function startStandinServer(home, address) {
  const root = join(home.env.HOME, "server");
  mkdirSync(root);
  const server = spawn(join(bin, "p4d"), ["-r", root, "-p", address], { stdio: "ignore" });
  const exited = new Promise((resolve) => server.once("exit", resolve));
  const portFile = join(root, "server.port");
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill();
    await exited;
  };
  const port = await until(
    "the stand-in server's port",
    () => existsSync(portFile) && readFileSync(portFile, "utf8").match(/^(.+)\n$/)?.[1],
  ).catch(async (error) => {
    await stop();
    throw error;
  });
  const env = { ...home.env, PATH: `${bin}:/usr/bin:/bin` };
  return {
    port,
    env,
    // Runs `p4 -p PORT -u USER ARGS...` with `input` on its standard input; throws when it fails.
    p4: (user, args, input = "") =>
      execFileSync(join(bin, "p4"), ["-p", port, "-u", user, ...args], {
        env,
        input,
        encoding: "utf8",
      }),
    // A workspace of `user` mapping the whole depot under `root`.
    addWorkspace(user, name, root) {
      this.p4(
        user,
        ["client", "-i"],
        `Client: ${name}\nRoot: ${root}\nView:\n\t//depot/... //${name}/...\n`,
      );
    },
    stop,
  };
}

// Runs `body(server, home)` with private folders and a server in them, always cleaning up.
export async function withStandinServer(body, { address = "127.0.0.1:0" } = {}) {
  const home = privateHome();
  try {
    const server = await startStandinServer(home, address);
    try {
      await body(server, home);
    } finally {
      await server.stop();
    }
  } finally {
    home.remove();
  }
}
