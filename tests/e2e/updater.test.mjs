// The updater in the real window against a local HTTPS release server. The group to run is the
// first argument:
//   road     the card offers the release with its notes; "Later" and the close button dismiss it
//            until the page starts again; "Update now" shows the download's progress, installs
//            the new version, which then starts, and keeps the previous one; a work folder left
//            by an earlier update that ended midway is gone
//   silent   a check that finds nothing or fails (also with no server to reach) shows nothing
//   refused  packages that must not be installed (also an older package under a manifest that
//            claims a newer version) and install folders that hold files of the user's end in the
//            card's error, install nothing, and the old version still starts
//   installed  `cmake --install` into a temporary prefix: the program's own folder in lib with
//            a link in bin, a desktop entry that validates; started through the link, the
//            program updates its own folder, and the new version starts from the same link
// The program under test is keep-shell-harness, which takes its endpoint and public key from the
// environment; each case runs a copy of it from an install folder of its own. Releases are made
// by the packaging command, scripts/package.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  lstatSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { binary, launch, privateHome } from "./support/keep-driver.mjs";
import { manifest, minisignKeys, release, startReleaseServer, tarGz } from "./support/release-server.mjs";
import { pause, until } from "./support/x-display.mjs";

const group = process.argv[2];
const root = mkdtempSync(join(tmpdir(), "keep-updater-"));
const program = basename(binary);
const server = await startReleaseServer(join(root, "server"));
const publisher = minisignKeys(join(root, "keys"), "publisher");
const digest = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");
const original = digest(binary);
const card = '[data-testid="update-card"]';

const build = process.env.KEEP_BUILD_DIR;

// A folder `name` holding an install folder "app" with a copy of the program and its file list.
function installFolder(name) {
  const folder = join(root, name, "app");
  mkdirSync(folder, { recursive: true });
  copyFileSync(binary, join(folder, program));
  chmodSync(join(folder, program), 0o755);
  execFileSync(join(build, "bin", "keep-file-list"), [folder]);
  return folder;
}

// A new version of the program: a script that records the path it was started from.
function newVersion(name, file = program) {
  const folder = join(root, name, "source", "next");
  mkdirSync(folder, { recursive: true });
  const started = join(root, name, "started");
  writeFileSync(join(folder, file), `#!/bin/sh\nprintf '%s\\n' "$0" > '${started}'\n`);
  chmodSync(join(folder, file), 0o755);
  writeFileSync(join(folder, "VERSION"), "9.0.0\n");
  return { folder, started };
}

// Starts the program of an install folder against `endpoint`.
async function start(folder, endpoint, path = join(folder, program)) {
  const home = privateHome();
  const session = await launch(
    {
      ...home.env,
      KEEP_HARNESS_UPDATER_ENDPOINT: endpoint,
      KEEP_HARNESS_UPDATER_PUBLIC_KEY: publisher.publicKey,
      SSL_CERT_FILE: server.certFile,
    },
    path,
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

// Offers the new version of `name` as 9.0.0, a release made by the packaging command.
function offer(name, next, options = {}) {
  const made = release(next.folder, "9.0.0", {
    signer: publisher,
    url: server.url(`/${name}.tar.gz`),
  });
  server.file(`/${name}.tar.gz`, made.pkg, options);
  server.json(`/${name}/latest.json`, made.manifest);
  return server.url(`/${name}/latest.json`);
}

async function road() {
  const folder = installFolder("road");
  const next = newVersion("road");
  const endpoint = offer("road", next, { pieces: 10, gapMs: 200 });
  // The work folder of an update that ended midway, cleared when the program starts.
  mkdirSync(join(dirname(folder), ".app.update-Crash1", "staged"), { recursive: true });
  const { session, end } = await start(folder, endpoint);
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
      "source",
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
  const packaged = (next, { signer = publisher, version = "9.0.0" } = {}) => {
    const made = release(next.folder, version, { signer, url: server.url("/unused") });
    return { pkg: made.pkg, signature: made.manifest.platforms["linux-x86_64"].signature };
  };
  // Packages no packaging command makes, signed by the publisher.
  const handMade = (next, paths) => {
    const pkg = tarGz(join(dirname(next.folder), "hand-made.tar.gz"), next.folder, paths);
    return { pkg, signature: publisher.sign(pkg, "9.0.0") };
  };
  const cases = [
    [
      "other-key",
      () => "The update was signed by another key",
      (next) => packaged(next, { signer: stranger }),
    ],
    [
      "tampered",
      () => "The update's signature does not match the package",
      (next) => ({ ...packaged(next), tamper: true }),
    ],
    [
      "missing",
      () => "The update server answered with status 404",
      (next) => ({ ...packaged(next), served: false }),
    ],
    [
      // A forged manifest offering an older signed package as a newer version.
      "forged-version",
      () => "The update's signature is not for version 9.0.0",
      (next) => packaged(next, { version: "0.2.1" }),
    ],
    [
      "dot-dot",
      () => "The update package holds an unsafe path: ../evil",
      (next) => {
        writeFileSync(join(dirname(next.folder), "evil"), "evil");
        return handMade(next, [".", "../evil"]);
      },
    ],
    [
      "absolute",
      () => `The update package holds an unsafe path: ${outside}/absolute`,
      (next) => {
        writeFileSync(join(outside, "absolute"), "evil");
        return handMade(next, [".", join(outside, "absolute")]);
      },
    ],
    [
      "link-out",
      () => "The update package holds a link out of its folder: ./escape",
      (next) => {
        symlinkSync(outside, join(next.folder, "escape"));
        return packaged(next);
      },
    ],
    [
      // A release unpacked by hand into a folder that holds the user's own files.
      "downloads",
      (folder) =>
        `The install folder ${folder} holds notes.txt, which is not one of the program's files: ` +
        "only a folder holding nothing but the program is updated, and nothing was moved",
      (next, folder) => {
        writeFileSync(join(folder, "notes.txt"), "the user's");
        return packaged(next);
      },
    ],
  ];
  await Promise.all(
    cases.map(async ([name, error, prepare]) => {
      const folder = installFolder(name);
      const next = newVersion(name);
      const { pkg, signature, tamper = false, served = true } = prepare(next, folder);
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
      const installed = readdirSync(folder).sort();

      let { session, end } = await start(folder, server.url(`/${name}/latest.json`));
      try {
        await until(`the update card of ${name}`, () => cardShown(session));
        await session.click(`${card} .upd-go`);
        await until(`the error of ${name}`, () => cardText(session, ".upd-notes.err"));
        assert.equal(await cardText(session, ".upd-notes.err"), error(folder));
        assert.equal(await session.execute(errorLookShown), true, `${name}: the error look`);
        assert.equal(await cardShown(session), true);
      } finally {
        await end();
      }
      assert.equal(digest(join(folder, program)), original, `${name}: the old program is in place`);
      assert.deepEqual(readdirSync(folder).sort(), installed, `${name}: nothing was added`);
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

// The program installed from the build with `cmake --install`, started through its link in bin.
async function installed() {
  const name = "corvane-keep";
  const prefix = join(root, "prefix");
  execFileSync("cmake", ["--install", build, "--prefix", prefix], { stdio: "ignore" });
  const link = join(prefix, "bin", name);
  const own = join(prefix, "lib", name);
  assert.ok(lstatSync(link).isSymbolicLink());
  assert.equal(readlinkSync(link), `../lib/${name}/${name}`);
  assert.deepEqual(readdirSync(own).sort(), [name, "corvane-keep.files", "web-extensions"]);
  assert.equal(
    readFileSync(join(own, "corvane-keep.files"), "utf8"),
    `${name}\ncorvane-keep.files\nweb-extensions/\nweb-extensions/keep-json-hand-over.so\n`,
  );
  for (const size of ["32x32", "128x128", "256x256"]) {
    assert.ok(existsSync(join(prefix, "share/icons/hicolor", size, "apps", `${name}.png`)), size);
  }
  execFileSync("desktop-file-validate", [join(prefix, "share/applications", `${name}.desktop`)]);

  // The installed program takes its update endpoint and key from the build; the harness, the same
  // program with both from the environment, takes its place to be pointed at the release server.
  copyFileSync(binary, join(own, name));
  const next = newVersion("installed", name);
  const { session, end } = await start(null, offer("installed", next), link);
  try {
    await until("the update card", () => cardShown(session));
    await session.click(`${card} .upd-go`);
    await until("the new version to start", () => existsSync(next.started));
  } finally {
    await end();
  }
  assert.equal(readFileSync(next.started, "utf8"), `${join(own, name)}\n`);
  assert.equal(digest(join(`${own}.previous`, name)), original, "the previous one is kept");
  assert.deepEqual(readdirSync(join(prefix, "lib")).sort(), [name, `${name}.previous`]);
  assert.deepEqual(readdirSync(join(prefix, "bin")), [name]);

  rmSync(next.started);
  execFileSync(link);
  assert.equal(
    readFileSync(next.started, "utf8"),
    `${link}\n`,
    "the new version starts from the link",
  );
}

const groups = { road, silent, refused, installed };
try {
  if (!groups[group]) throw new Error(`no test group ${group}`);
  await groups[group]();
} finally {
  await server.close();
  rmSync(root, { recursive: true, force: true });
}
