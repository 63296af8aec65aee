// The program's own commands through window.keepShell.invoke: refusals arrive as the plain texts
// of the command frame, identical to what the headless driver prints for the same request.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { binary, withProgram } from "./support/keep-driver.mjs";

function driverAnswer(command, args) {
  const keepInvoke = join(dirname(binary), "keep-invoke");
  const line = execFileSync(keepInvoke, [command, JSON.stringify(args)], { encoding: "utf8" });
  return JSON.parse(line.trim().split("\n").pop());
}

const cases = [
  { name: "unknown command", command: "p4_no_such_command", args: {} },
  { name: "missing argument", command: "p4_login", args: { user: "u", password: "", client: "" } },
  { name: "mistyped argument", command: "p4_opened", args: { scope: 7 } },
  { name: "command error text", command: "p4_info", args: {} },
];

await withProgram(async (session) => {
  for (const { name, command, args } of cases) {
    const expected = driverAnswer(command, args);
    assert.equal(expected.ok, false, `${name}: the driver should refuse it`);
    const answer = await session.run(
      "return window.keepShell.invoke(args[0], args[1]);",
      command,
      args,
    );
    assert.deepEqual(answer, { rejected: expected.error }, name);
  }
});
