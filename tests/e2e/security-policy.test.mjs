// The release policy refuses a connection from the page to any other origin; nothing reaches it.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { withProgram } from "./support/keep-driver.mjs";

let requests = 0;
const server = createServer((request, response) => {
  requests += 1;
  response.setHeader("access-control-allow-origin", "*");
  response.end("reached");
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

try {
  await withProgram(async (session) => {
    const outcome = await session.run(
      `
      const violation = new Promise((resolve) =>
        document.addEventListener("securitypolicyviolation", (event) =>
          resolve({ directive: event.effectiveDirective, blocked: event.blockedURI }), { once: true }));
      let fetched;
      try {
        await fetch(args[0]);
        fetched = "answered";
      } catch (error) {
        fetched = "refused";
      }
      return { fetched, violation: await violation };`,
      address,
    );
    assert.deepEqual(outcome.value, {
      fetched: "refused",
      violation: { directive: "connect-src", blocked: address.slice(0, -1) + "/" },
    });
  });
  assert.equal(requests, 0);
} finally {
  server.close();
}
