// The updater in the real window against a local HTTPS release server. The group to run is the
// first argument:
//   road     the card offers the release with its notes; "Later" and the close button dismiss it
//            until the page starts again; "Update now" shows the download's progress, installs
//            the new version, which then starts, and keeps the previous one; a work folder left
//            by an earlier update that ended midway is gone
//   silent   a check that finds nothing or fails (also with no server to reach) shows nothing
//   refused  packages that must not be installed end in the card's error, install nothing, and
//            the old version still starts
// The program under test is keep-shell-harness, which takes its endpoint and public key from the
// environment; each case runs a copy of it from an install folder of its own.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { binary, launch, privateHome } from "./keep-driver.mjs";
import { manifest, minisignKeys, startReleaseServer, tarGz } from "./release-server.mjs";
import { pause, until } from "./x-display.mjs";

const group = process.argv[2];
const root = mkdtempSync(join(tmpdir(), "keep-updater-"));
const program = basename(binary);
const server = await startReleaseServer(join(root, "server"));
const publisher = minisignKeys(join(root, "keys"), "publisher");
const digest = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");
const original = digest(binary);
const card = '[data-testid="update-card"]';

// A folder `name` holding an install folder "app" with a copy of the program.
function installFolder(name) {
  const folder = join(root, name, "app");
  mkdirSync(folder, { recursive: true });
  copyFileSync(binary, join(folder, program));
  chmodSync(join(folder, program), 0o755);
  return folder;
}

// A new version of the program: a script that records the path it was started from.
function newVersion(name) {
  const folder = join(root, name, "next");
  mkdirSync(folder, { recursive: true });
  const started = join(root, name, "started");
  writeFileSync(join(folder, program), `#!/bin/sh\nprintf '%s\\n' "$0" > '${started}'\n`);
  chmodSync(join(folder, program), 0o755);
  writeFileSync(join(folder, "VERSION"), "9.0.0\n");
  return { folder, started };
}

// Starts the program of an install folder against `endpoint`.
async function start(folder, endpoint) {
  const home = privateHome();
  const session = await launch(
    {
      ...home.env,
      KEEP_HARNESS_UPDATER_ENDPOINT: endpoint,
      KEEP_HARNESS_UPDATER_PUBLIC_KEY: publisher.publicKey,
      SSL_CERT_FILE: server.certFile,
    },
    join(folder, program),
  );
  const end = async () => {
    await session.end().catch(() => {}); // the program may have ended itself
    home.remove();
  };
  return { session, end };
}

const cardShown = (session) => session.execute(`return !!document.querySelector('${card}')`);
const cardText = (session, selector) =>
  session.execute(`return document.querySelector('${card} ${selector}')?.textContent ?? null`);

// Whether the card's error has the colours of the page's error look.
const errorLookShown = `
  const shown = getComputedStyle(document.querySelector('${card} .upd-notes.err'));
  const probe = document.body.appendChild(document.createElement("div"));
  probe.className = "err";
  const look = getComputedStyle(probe);
  const same = ["color", "backgroundColor", "borderTopColor"].every((key) => shown[key] === look[key]);
  probe.remove();
  return same;`;

async function road() {
  const folder = installFolder("road");
  const next = newVersion("road");
  const pkg = tarGz(join(root, "road.tar.gz"), next.folder, ["."]);
  server.file("/road.tar.gz", pkg, { pieces: 10, gapMs: 200 });
  server.json(
    "/road/latest.json",
    manifest("9.0.0", server.url("/road.tar.gz"), publisher.sign(pkg)),
  );
  // The work folder of an update that ended midway, cleared when the program starts.
  mkdirSync(join(dirname(folder), ".app.update-Crash1", "staged"), { recursive: true });
  const { session, end } = await start(folder, server.url("/road/latest.json"));
  try {
    for (const dismiss of [".upd-later", ".upd-x"]) {
      await until("the update card", () => cardShown(session));
      assert.equal(await cardText(session, ".upd-ttl span"), "Corvane Keep v9.0.0");
      assert.equal(await cardText(session, ".upd-notes"), "Faster sync\nNew icons");
      await session.click(`${card} ${dismiss}`);
      await until(`the card dismissed by ${dismiss}`, async () => !(await cardShown(session)));
      await session.reload();
    }

    await until("the update card after the page started again", () => cardShown(session));
    await session.execute(`
      window.seenProgress = [];
      new MutationObserver(() => {
        const text = document.querySelector(${JSON.stringify(`${card} .upd-prog span`)})?.textContent;
        if (text && window.seenProgress.at(-1) !== text) window.seenProgress.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
      return null;`);
    await session.click(`${card} .upd-go`);
    let seen = [];
    await until("the new version to start", async () => {
      if (existsSync(next.started)) return true;
      seen = (await session.execute("return window.seenProgress").catch(() => null)) ?? seen;
      return false;
    });
    const percents = seen.map((text) => Number(text.match(/^Downloading… (\d+)%$/)[1]));
    assert.ok(
      percents.some((pct) => pct > 0 && pct < 100),
      `progress moved: ${seen}`,
    );
    assert.deepEqual(
      percents,
      [...percents].sort((a, b) => a - b),
      `progress only grew: ${seen}`,
    );

    assert.equal(readFileSync(next.started, "utf8"), `${join(folder, program)}\n`);
    assert.equal(readFileSync(join(folder, "VERSION"), "utf8"), "9.0.0\n");
    assert.equal(digest(join(`${folder}.previous`, program)), original, "the previous one is kept");
    assert.deepEqual(readdirSync(dirname(folder)).sort(), [
      "app",
      "app.previous",
      "next",
      "started",
    ]);
  } finally {
    await end();
  }
}

// A loopback port nothing listens on.
async function closedPort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

async function silent() {
  // A plain-HTTP endpoint is never asked.
  const plainRequests = [];
  const plain = createServer((request, response) => {
    plainRequests.push(request.url);
    response.writeHead(200, { "content-type": "application/json" });
    response.end(JSON.stringify(manifest("9.0.0", server.url("/p.tar.gz"), "c2ln")));
  });
  await new Promise((resolve) => plain.listen(0, "127.0.0.1", resolve));
  const withoutLinux = manifest("9.0.0", server.url("/p.tar.gz"), "c2ln");
  withoutLinux.platforms = { "windows-x86_64": withoutLinux.platforms["linux-x86_64"] };
  server.json("/no-update/latest.json", undefined, 204);
  server.json("/failing/latest.json", undefined, 500);
  server.json("/other-platform/latest.json", withoutLinux);
  server.json("/same-version/latest.json", manifest("0.2.3", server.url("/p.tar.gz"), "c2ln"));
  const cases = [
    ["no-update", server.url("/no-update/latest.json")],
    ["failing", server.url("/failing/latest.json")],
    ["other-platform", server.url("/other-platform/latest.json")],
    ["same-version", server.url("/same-version/latest.json")],
    ["plain-http", `http://127.0.0.1:${plain.address().port}/latest.json`],
    ["unreachable", `https://127.0.0.1:${await closedPort()}/latest.json`],
  ];
  try {
    await Promise.all(
      cases.map(async ([name, endpoint]) => {
        const { session, end } = await start(installFolder(name), endpoint);
        try {
          if (name === "plain-http" || name === "unreachable") {
            await pause(6000);
          } else {
            await until(`the check of ${name}`, () =>
              server.requests.includes(`/${name}/latest.json`),
            );
            await pause(1000);
          }
          assert.equal(await cardShown(session), false, name);
          assert.equal(
            await session.execute("return document.body.innerText.includes('Update')"),
            false,
            name,
          );
        } finally {
          await end();
        }
      }),
    );
    assert.deepEqual(plainRequests, []);
  } finally {
    plain.closeAllConnections();
    await new Promise((resolve) => plain.close(resolve));
  }
}

async function refused() {
  const stranger = minisignKeys(join(root, "keys"), "stranger");
  const outside = join(root, "outside");
  mkdirSync(outside);
  const cases = [
    [
      "other-key",
      "The update was signed by another key",
      (next) => ({ paths: ["."], signer: stranger }),
    ],
    [
      "tampered",
      "The update's signature does not match the package",
      () => ({ paths: ["."], tamper: true }),
    ],
    [
      "missing",
      "The update server answered with status 404",
      () => ({ paths: ["."], served: false }),
    ],
    [
      "dot-dot",
      "The update package holds an unsafe path: ../evil",
      (next) => {
        writeFileSync(join(dirname(next.folder), "evil"), "evil");
        return { paths: [".", "../evil"] };
      },
    ],
    [
      "absolute",
      `The update package holds an unsafe path: ${outside}/absolute`,
      () => {
        writeFileSync(join(outside, "absolute"), "evil");
        return { paths: [".", join(outside, "absolute")] };
      },
    ],
    [
      "link-out",
      "The update package holds a link out of its folder: ./escape",
      (next) => {
        symlinkSync(outside, join(next.folder, "escape"));
        return { paths: ["."] };
      },
    ],
  ];
  await Promise.all(
    cases.map(async ([name, error, prepare]) => {
      const folder = installFolder(name);
      const next = newVersion(name);
      const { paths, signer = publisher, tamper = false, served = true } = prepare(next);
      const pkg = tarGz(join(root, name, "package.tar.gz"), next.folder, paths);
      const signature = signer.sign(pkg);
      if (tamper) {
        const bytes = readFileSync(pkg);
        bytes[bytes.length >> 1] ^= 0x01;
        writeFileSync(pkg, bytes);
      }
      if (served) server.file(`/${name}.tar.gz`, pkg);
      server.json(
        `/${name}/latest.json`,
        manifest("9.0.0", server.url(`/${name}.tar.gz`), signature),
      );
      rmSync(join(outside, "absolute"), { force: true });

      let { session, end } = await start(folder, server.url(`/${name}/latest.json`));
      try {
        await until(`the update card of ${name}`, () => cardShown(session));
        await session.click(`${card} .upd-go`);
        await until(`the error of ${name}`, () => cardText(session, ".upd-notes.err"));
        assert.equal(await cardText(session, ".upd-notes.err"), error);
        assert.equal(await session.execute(errorLookShown), true, `${name}: the error look`);
        assert.equal(await cardShown(session), true);
      } finally {
        await end();
      }
      assert.equal(digest(join(folder, program)), original, `${name}: the old program is in place`);
      assert.deepEqual(readdirSync(folder), [program], `${name}: nothing was added`);
      assert.deepEqual(
        readdirSync(dirname(folder)).filter(
          (entry) => entry.startsWith(".app") || entry === "app.previous",
        ),
        [],
        `${name}: no work folder or previous version is left`,
      );
      assert.equal(existsSync(next.started), false);

      ({ session, end } = await start(folder, server.url(`/${name}/latest.json`)));
      try {
        await until(`the old version of ${name} to offer the update again`, () =>
          cardShown(session),
        );
      } finally {
        await end();
      }
    }),
  );
}

const groups = { road, silent, refused };
try {
  if (!groups[group]) throw new Error(`no test group ${group}`);
  await groups[group]();
} finally {
  await server.close();
  rmSync(root, { recursive: true, force: true });
}
