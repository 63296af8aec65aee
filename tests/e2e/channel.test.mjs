// Answer kinds through the channel: JSON as values, raw bytes as an ArrayBuffer, error texts as
// plain-string rejections, including texts that look like markup or JSON; a large value the page
// holds is not sent again.
import assert from "node:assert/strict";
import { withProgram } from "./support/keep-driver.mjs";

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
  // A large value comes the same, though it travels as bytes the page parses itself.
  const large = { lines: Array.from({ length: 6000 }, (_, i) => `${i} ${echo.text}`) };
  assert.deepEqual(
    await session.run("return window.keepShell.invoke('probe_echo', args[0]);", large),
    { value: large },
  );

  // A large value the page still holds is not sent again while it is unchanged; any change, even
  // of one record, sends the new value.
  assert.deepEqual(
    await session.run(
      `const ask = (count) => window.keepShell.invoke('probe_records', { count });
       const first = await ask(3000);
       const again = await ask(3000);
       const changed = await ask(3001);
       const back = await ask(3000);
       return {
         same: again === first,
         changedLength: changed.length,
         changedIsNew: changed !== first,
         backIsNew: back !== first,
         backEqual: JSON.stringify(back) === JSON.stringify(first),
       };`,
    ),
    {
      value: {
        same: true,
        changedLength: 3001,
        changedIsNew: true,
        backIsNew: true,
        backEqual: true,
      },
    },
  );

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

  // Arguments that are not an object are refused by the shell before any command runs.
  assert.deepEqual(await session.run("return window.keepShell.invoke('probe_echo', [1]);"), {
    rejected: "Invalid arguments: not a JSON object",
  });

  // Only the page API of the main frame is heard: not a frame of the page's own origin, not a
  // worker, not a message without the page API's token, not a byte answer nobody was given.
  const refused = 'Refused: not the page of window "main"';
  const others = await session.run(`
    const message = JSON.stringify({ kind: "cmd", name: "probe_echo", args: {} });
    const attempt = (promise) => promise.then((value) => ({ value }), (error) => String(error));
    const frame = document.createElement("iframe");
    document.body.append(frame);
    const inFrame = frame.contentWindow;
    const worker = new Worker(URL.createObjectURL(new Blob([\`
      onmessage = async () => {
        try {
          const response = await fetch("ipc://localhost/cmd/probe_echo", { method: "POST", body: "{}" });
          postMessage("answered " + response.status);
        } catch (error) {
          postMessage("failed");
        }
      };\`])));
    const fromWorker = new Promise((resolve) => { worker.onmessage = (event) => resolve(event.data); });
    worker.postMessage(null);
    const fetched = (target, path) =>
      attempt(target.fetch("ipc://localhost" + path, { method: "POST", body: "{}" })
        .then(async (response) => response.status + " " + (await response.text())));
    const result = {
      frameMessage: await attempt(inFrame.webkit.messageHandlers.keep.postMessage(message)),
      mainMessage: await attempt(window.webkit.messageHandlers.keep.postMessage(message)),
      frameFetch: await fetched(inFrame, "/cmd/probe_echo"),
      unknownBytes: await fetched(window, "/bytes/0123456789abcdef0123456789abcdef"),
      worker: await fromWorker,
    };
    frame.remove();
    worker.terminate();
    return result;`);
  assert.deepEqual(others.value, {
    frameMessage: { value: JSON.stringify({ error: refused }) },
    mainMessage: { value: JSON.stringify({ error: refused }) },
    frameFetch: { value: "404 Unknown channel path" },
    unknownBytes: { value: "404 Unknown channel path" },
    worker: "answered 404",
  });
});
