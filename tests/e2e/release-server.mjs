// A release server for the updater's tests: HTTPS on loopback with a certificate made for the run
// (the program trusts it through SSL_CERT_FILE), minisign key pairs made for the run, and packages
// made with tar from folders the test fills.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:https";
import { join } from "node:path";
import { pause } from "./x-display.mjs";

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
    // Serves a file with its size, in `pieces` parts `gapMs` apart so that progress can be seen.
    file(path, file, { pieces = 1, gapMs = 0 } = {}) {
      routes.set(path, async (response) => {
        const bytes = readFileSync(file);
        response.writeHead(200, {
          "content-type": "application/gzip",
          "content-length": statSync(file).size,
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

// A minisign key pair in `folder`; `sign` gives the Base64 of a package's signature file.
export function minisignKeys(folder, name) {
  mkdirSync(folder, { recursive: true });
  const publicFile = join(folder, `${name}.pub`);
  const secretFile = join(folder, `${name}.sec`);
  const minisign = (args) => execFileSync("minisign", args, { stdio: "ignore" });
  minisign(["-G", "-W", "-p", publicFile, "-s", secretFile]);
  return {
    publicKey: readFileSync(publicFile, "utf8").split("\n")[1],
    sign(file) {
      const signature = `${file}.${name}.minisig`;
      minisign(["-S", "-s", secretFile, "-m", file, "-x", signature, "-t", "keep release"]);
      return readFileSync(signature).toString("base64");
    },
  };
}

// A .tar.gz of `paths` (tar's own arguments, relative to `folder` unless absolute).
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
