// An HTTPS server on loopback for the download tests: `/sized/<n>` serves n bytes with their size,
// `/unsized/<n>` the same bytes without it. Prints the origin and the certificate to trust on one
// line, then serves until it is ended.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { startReleaseServer } from "../e2e/support/release-server.mjs";

const [folder, ...sizes] = process.argv.slice(2);
const server = await startReleaseServer(folder);
for (const size of sizes) {
  const file = join(folder, `${size}.bin`);
  writeFileSync(file, Buffer.alloc(Number(size), 0x5a));
  server.file(`/sized/${size}`, file);
  server.file(`/unsized/${size}`, file, { pieces: 8, sized: false });
}
console.log(`${server.url("")} ${server.certFile}`);
