// A real session from the page: login, server info and disconnect through window.keepShell against
// the stand-in Perforce server, with each command's p4-log event arriving before its answer.
import assert from "node:assert/strict";
import { join } from "node:path";
import { launch } from "./support/keep-driver.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

await withStandinServer(async (server, home) => {
  const { port, env } = server;
  const workspace = join(home.env.HOME, "ws");
  server.addWorkspace("ada", "ada-ws", workspace);

  const session = await launch(env);
  try {
    const outcome = await session.run(
      `
      const log = [];
      const stop = await window.keepShell.listen("p4-log", (event) => log.push(event.payload));
      const steps = [];
      const step = async (command, args) => {
        const before = log.length;
        let answer;
        try {
          answer = { value: await window.keepShell.invoke(command, args) };
        } catch (reason) {
          answer = { rejected: reason };
        }
        steps.push({ command, answer, events: log.slice(before) });
      };
      await step("p4_login", { port: args[0], user: "ada", password: "", client: "ada-ws" });
      for (let i = 0; i < 3; i++) await step("p4_info", {});
      await step("p4_disconnect", {});
      await step("p4_info", {});
      stop();
      return steps;`,
      port,
    );
    assert.ok(outcome.value, outcome.rejected);
    const steps = outcome.value;
    const infoEvent = { cmd: "p4 info", count: 1, err: null, ok: true };

    const [login, ...rest] = steps;
    assert.equal(login.answer.value.clientName, "ada-ws");
    assert.equal(login.answer.value.userName, "ada");
    assert.equal(login.answer.value.clientRoot, workspace);
    assert.deepEqual(login.events, [infoEvent]);
    for (const info of rest.slice(0, 3)) {
      assert.equal(info.answer.value.clientName, "ada-ws");
      assert.deepEqual(info.events, [infoEvent]);
    }
    assert.deepEqual(rest[3], { command: "p4_disconnect", answer: { value: null }, events: [] });
    assert.deepEqual(rest[4], {
      command: "p4_info",
      answer: { rejected: "No active connection" },
      events: [],
    });
  } finally {
    await session.end();
  }
});
