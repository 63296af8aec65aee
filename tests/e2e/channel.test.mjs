// Answer kinds through the channel: JSON as values, raw bytes as an ArrayBuffer, error texts as
// plain-string rejections, including texts that look like markup or JSON; a large value is handed
// to the page whole by the extension beside the program, or fetched without it, and one the page
// holds is not sent again.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { binary, launch, privateHome, withProgram } from "./support/keep-driver.mjs";
import { processNamed } from "./support/processes.mjs";

const echo = {
  text: 'änderung — 変更 "quoted" \\ back',
  list: ["a", ""],
  n: 3,
  flag: false,
  none: null,
};

// The memory map of the program's web process.
function webProcessMaps(session) {
  const web = processNamed(session.program.child.pid, "WebKitWebProces");
  if (web === undefined) throw new Error("no web process of the program");
  return readFileSync(`/proc/${web}/maps`, "utf8");
}

// Large values come whole, UTF-8 included; a value the page still holds is not sent again while it
// is unchanged, and any change, even of one record, sends the new value. With the extension each
// sent value reaches the page API as one string of its own (seen through the map it waits in);
// the hook takes nothing for a call that does not wait. A caller that reads the text itself gets
// it as sent, with the digest that tells it the same answer next time.
async function checkLargeAnswers(session, { handed }) {
  const large = { lines: Array.from({ length: 6000 }, (_, i) => `${i} ${echo.text}`) };
  const result = await session.run(
    `const strings = [];
     const set = Map.prototype.set;
     Map.prototype.set = function (key, value) {
       if (typeof value === "string" && value.length > 100000) strings.push(value.length);
       return set.call(this, key, value);
     };
     try {
       const ask = (count) => window.keepShell.invoke('probe_records', { count });
       const echoed = await window.keepShell.invoke('probe_echo', args[0]);
       const first = await ask(3000);
       const again = await ask(3000);
       const changed = await ask(3001);
       const back = await ask(3000);
       const askText = (count, held) =>
         window.keepShell.invokeText('probe_records', { count }, held);
       const text = await askText(3000);
       const textHeld = await askText(3000, text.digest);
       const textChanged = await askText(3001, text.digest);
       const smallText = await window.keepShell.invokeText('probe_echo', { n: 3 });
       return {
         echoed,
         same: again === first,
         changedLength: changed.length,
         changedIsNew: changed !== first,
         backIsNew: back !== first,
         backEqual: JSON.stringify(back) === JSON.stringify(first),
         textEqual: JSON.stringify(JSON.parse(text.text)) === JSON.stringify(first),
         textDigest: typeof text.digest,
         textHeld,
         textChangedLength: JSON.parse(textChanged.text).length,
         smallText: JSON.parse(smallText.text),
         smallDigest: "digest" in smallText,
         handedStrings: strings.length,
         strayTaken: window.__keepShellAnswer("not-a-call", "[]"),
       };
     } finally {
       Map.prototype.set = set;
     }`,
    large,
  );
  assert.deepEqual(result, {
    value: {
      echoed: large,
      same: true,
      changedLength: 3001,
      changedIsNew: true,
      backIsNew: true,
      backEqual: true,
      textEqual: true,
      textDigest: "string",
      textHeld: { held: true },
      textChangedLength: 3001,
      smallText: { n: 3 },
      smallDigest: false,
      handedStrings: handed ? 6 : 0,
      strayTaken: false,
    },
  });
}

await withProgram(async (session) => {
  assert.deepEqual(
    await session.run("return window.keepShell.invoke('probe_echo', args[0]);", echo),
    {
      value: echo,
    },
  );
  assert.deepEqual(await session.run("return window.keepShell.invoke('probe_echo');"), {
    value: {},
  });
  await checkLargeAnswers(session, { handed: true });
  assert.match(webProcessMaps(session), /\/web-extensions\/keep-json-hand-over\.so$/m);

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

// Without the extension beside the program (a copy of it alone) large values are fetched: the same
// values, and nothing is lost.
const alone = mkdtempSync(join(tmpdir(), "keep-alone-"));
const home = privateHome();
try {
  const program = join(alone, basename(binary));
  copyFileSync(binary, program);
  const session = await launch(home.env, program);
  try {
    await checkLargeAnswers(session, { handed: false });
    assert.doesNotMatch(webProcessMaps(session), /keep-json-hand-over/);
  } finally {
    await session.end();
  }
} finally {
  home.remove();
  rmSync(alone, { recursive: true, force: true });
}
