// Project tools through the real window: the editor list keeps its own key order across the bridge,
// a solution build streams its build-log events before the answer and ends with one final event,
// and the AI key lands in the shell's configuration folder, private to the user.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { withProgram } from "./support/keep-driver.mjs";

const standins = fileURLToPath(new URL("../../tools/project-standins", import.meta.url));
const work = mkdtempSync(join(tmpdir(), "keep-e2e-tools-"));
const solution = join(work, "Game.sln");
writeFileSync(solution, "Microsoft Visual Studio Solution File\r\n");
writeFileSync(
  `${solution}.standin`,
  "out   Compiling Game.cpp\nout Game.cpp(4): warning C4100: unused\nout   Result: Succeeded\n",
);

try {
  await withProgram(
    async (session, home) => {
      // Key order is read inside the page: WebDriver does not keep it on the way back.
      const editors = await session.run(
        `const editors = await window.keepShell.invoke("list_editors", {});
        const last = editors[editors.length - 1];
        return { keys: Object.keys(last), last };`,
      );
      assert.ok(editors.value, editors.rejected);
      assert.deepEqual(editors.value.keys, ["id", "name", "exe", "args"]);
      assert.deepEqual(editors.value.last, {
        id: "default",
        name: "System default",
        exe: "",
        args: [],
      });

      const build = await session.run(
        `const seen = [];
        const stop = await window.keepShell.listen("build-log", (event) => seen.push(event.payload));
        const answer = await window.keepShell.invoke("build_sln", { path: args[0], config: "" });
        stop();
        return { answer, seen };`,
        solution,
      );
      assert.ok(build.value, build.rejected);
      assert.equal(build.value.answer, "ok");
      assert.deepEqual(
        build.value.seen.map((event) => event.line),
        [
          `MSBuild: ${join(standins, "msbuild")}`,
          `Building ${solution} \u2026`,
          "  Compiling Game.cpp",
          "Game.cpp(4): warning C4100: unused",
          "  Result: Succeeded",
          "\u2713 Build succeeded.",
        ],
      );
      assert.deepEqual(
        build.value.seen.map((event) => [event.done, event.ok]),
        [...Array(5).fill([false, false]), [true, true]],
      );

      const key = await session.run(
        `await window.keepShell.invoke("save_ai_key", { key: "  sk-e2e-key\\n" });
        return window.keepShell.invoke("read_ai_key", {});`,
      );
      assert.equal(key.value, "sk-e2e-key");
      const file = join(home.env.XDG_CONFIG_HOME, "com.maldrith.corvane-keep", "openrouter.key");
      assert.equal(readFileSync(file, "utf8"), "sk-e2e-key");
      assert.equal(statSync(file).mode & 0o777, 0o600);
    },
    { env: { PATH: `${standins}:${process.env.PATH}` } },
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
