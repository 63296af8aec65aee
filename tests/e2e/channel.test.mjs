// Answer kinds through the channel: JSON as values, raw bytes as an ArrayBuffer, error texts as
// plain-string rejections, including texts that look like markup or JSON.
import assert from "node:assert/strict";
import { withProgram } from "./keep-driver.mjs";

await withProgram(async (session) => {
  const echo = {
    text: 'änderung — 変更 "quoted" \\ back',
    list: ["a", ""],
    n: 3,
    flag: false,
    none: null,
  };
  assert.deepEqual(
    await session.run("return window.keepShell.invoke('probe_echo', args[0]);", echo),
    {
      value: echo,
    },
  );
  assert.deepEqual(await session.run("return window.keepShell.invoke('probe_echo');"), {
    value: {},
  });

  for (const size of [0, 1, 70000]) {
    const bytes = await session.run(
      `const buffer = await window.keepShell.invoke('probe_bytes', { size: args[0] });
       const view = new Uint8Array(buffer);
       let intact = true;
       for (let i = 0; i < view.length; i++) if (view[i] !== i % 251) intact = false;
       return { isBuffer: buffer instanceof ArrayBuffer, length: view.length, intact };`,
      size,
    );
    assert.deepEqual(
      bytes,
      { value: { isBuffer: true, length: size, intact: true } },
      `${size} bytes`,
    );
  }

  for (const text of ["No active connection", '{"not":"json"}', "<b>bold</b>", ""]) {
    assert.deepEqual(
      await session.run("return window.keepShell.invoke('probe_fail', { text: args[0] });", text),
      { rejected: text },
    );
  }

  // An argument body that is not an object is refused by the shell before any command runs.
  const notObject = await session.run(`
    const response = await fetch("ipc://localhost/cmd/probe_echo", { method: "POST", body: "[1]" });
    return { ok: response.ok, text: await response.text() };`);
  assert.deepEqual(notObject, {
    value: { ok: false, text: "Invalid arguments: not a JSON object" },
  });
});
