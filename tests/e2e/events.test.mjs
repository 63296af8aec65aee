// Events emitted by one worker reach the page's listeners in order and before that command's answer;
// an ended subscription receives nothing more.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

await withProgram(async (session) => {
  const outcome = await session.run(`
    const seen = [];
    const stop = await window.keepShell.listen("p4-log", (event) => seen.push(event.payload.count));
    const answer = await window.keepShell.invoke("probe_events", { count: 500 });
    const beforeAnswer = seen.length;
    stop();
    await window.keepShell.invoke("probe_events", { count: 5 });
    return { answer, beforeAnswer, seen };`);
  assert.ok(outcome.value, outcome.rejected);
  const { answer, beforeAnswer, seen } = outcome.value;
  assert.equal(answer, 500);
  assert.equal(beforeAnswer, 500);
  assert.deepEqual(
    seen,
    Array.from({ length: 500 }, (_, i) => i + 1),
  );

  const payload = await session.run(`
    let first;
    const stop = await window.keepShell.listen("p4-log", (event) => { first ??= event; });
    await window.keepShell.invoke("probe_events", { count: 1 });
    stop();
    return first;`);
  assert.deepEqual(payload.value, {
    event: "p4-log",
    payload: { cmd: "probe", count: 1, err: "", ok: true },
  });
});
