// A release server for the updater's tests: HTTPS on loopback with a certificate made for the run
// (the program trusts it through SSL_CERT_FILE), minisign key pairs made for the run, and releases
// made by the packaging command (scripts/package) from folders the test fills.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:https";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { pause } from "./x-display.mjs";

const packageScript = join(dirname(fileURLToPath(import.meta.url)), "../../../scripts/package");

export async function startReleaseServer(folder) {
  mkdirSync(folder, { recursive: true });
  const keyFile = join(folder, "tls.key");
  const certFile = join(folder, "tls.crt");
  execFileSync(
    "openssl",
    ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
      .concat(["-keyout", keyFile, "-out", certFile, "-days", "1", "-subj", "/CN=localhost"])
      .concat(["-addext", "subjectAltName=IP:127.0.0.1"]),
    { stdio: "ignore" },
  );
  const routes = new Map();
  const requests = [];
  const server = createServer(
    { key: readFileSync(keyFile), cert: readFileSync(certFile) },
    (request, response) => {
      requests.push(request.url);
      const route = routes.get(request.url);
      if (route) return route(response);
      response.writeHead(404).end();
    },
  );
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `https://127.0.0.1:${server.address().port}`;
  return {
    certFile,
    requests,
    url: (path) => origin + path,
    // Answers `path` with JSON, or with only a status when `body` is undefined.
    json(path, body, status = 200) {
      routes.set(path, (response) => {
        if (body === undefined) return response.writeHead(status).end();
        response.writeHead(status, { "content-type": "application/json" });
        response.end(JSON.stringify(body));
      });
    },
    // Serves a file, with its size unless `sized` is false, in `pieces` parts `gapMs` apart so
    // that progress can be seen.
    file(path, file, { pieces = 1, gapMs = 0, sized = true } = {}) {
      routes.set(path, async (response) => {
        const bytes = readFileSync(file);
        response.writeHead(200, {
          "content-type": "application/gzip",
          ...(sized && { "content-length": statSync(file).size }),
        });
        const size = Math.ceil(bytes.length / pieces);
        for (let start = 0; start < bytes.length; start += size) {
          response.write(bytes.subarray(start, start + size));
          await pause(gapMs);
        }
        response.end();
      });
    },
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// A minisign key pair in `folder`. `sign` gives the Base64 of a signature file over a package no
// honest packaging makes, with a trusted comment naming `version` as the packaging command does.
export function minisignKeys(folder, name) {
  mkdirSync(folder, { recursive: true });
  const publicFile = join(folder, `${name}.pub`);
  const secretFile = join(folder, `${name}.sec`);
  const minisign = (args) => execFileSync("minisign", args, { stdio: "ignore" });
  minisign(["-G", "-W", "-p", publicFile, "-s", secretFile]);
  return {
    publicKey: readFileSync(publicFile, "utf8").split("\n")[1],
    secretFile,
    sign(file, version) {
      const signature = `${file}.${name}.minisig`;
      minisign([
        "-S",
        "-s",
        secretFile,
        "-m",
        file,
        "-x",
        signature,
        "-t",
        `corvane-keep ${version}`,
      ]);
      return readFileSync(signature).toString("base64");
    },
  };
}

// A release of the files of `folder` made by the packaging command: the package, and with `signer`
// the manifest for a package served at `url`.
export function release(folder, version, { signer, url } = {}) {
  const out = mkdtempSync(join(dirname(folder), "release-"));
  const signing = signer ? ["--secret-key", signer.secretFile, "--url", url] : [];
  signing.push("--notes", "Faster sync\nNew icons");
  execFileSync(packageScript, ["--folder", folder, "--version", version, ...signing, out], {
    stdio: ["ignore", "ignore", "inherit"],
  });
  const pkg = join(out, `corvane-keep-${version}-linux-x86_64.tar.gz`);
  return { pkg, manifest: signer && JSON.parse(readFileSync(join(out, "latest.json"), "utf8")) };
}

// A .tar.gz of `paths` (tar's own arguments, relative to `folder` unless absolute), for packages
// the packaging command would never make.
export function tarGz(file, folder, paths) {
  execFileSync("tar", ["-czPf", file, "-C", folder, ...paths], { stdio: "ignore" });
  return file;
}

export function manifest(version, url, signature, notes = "Faster sync\nNew icons") {
  return {
    version,
    notes,
    pub_date: "2026-12-01T10:00:00Z",
    platforms: { "linux-x86_64": { url, signature } },
  };
}
