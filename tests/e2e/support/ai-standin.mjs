// A stand-in for the AI chat-completion service on the loopback origin the test build names: it
// records every request (method, path, headers, the body's keys in order, the system prompt) and
// answers as the service would, from a queue the test fills: a reply, an error status with a body,
// an empty reply or a body that is not JSON.
import { createServer } from "node:http";

export const reply = (content) => ({
  status: 200,
  body: JSON.stringify({ id: "gen-1", choices: [{ message: { role: "assistant", content } }] }),
});
export const failure = (status, body) => ({ status, body, type: "text/plain" });
export const notJson = (body) => ({ status: 200, body, type: "text/html" });

// The page calls from its own origin with an Authorization header, so a preflight comes first.
function allowPage(response) {
  response.setHeader("access-control-allow-origin", "*");
  response.setHeader("access-control-allow-methods", "POST");
  response.setHeader("access-control-allow-headers", "authorization, content-type, x-title");
}

export async function startAiStandin(origin) {
  const { hostname, port } = new URL(origin);
  const requests = [];
  const answers = [];
  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      allowPage(response);
      if (request.method === "OPTIONS") {
        response.statusCode = 204;
        response.end();
        return;
      }
      let body = null;
      try {
        body = JSON.parse(Buffer.concat(chunks).toString("utf8"));
      } catch {
        // Recorded as null: the page sent something that is not JSON.
      }
      requests.push({
        method: request.method,
        path: request.url,
        headers: request.headers,
        keys: body ? Object.keys(body) : null,
        body,
        system: body?.messages?.[0]?.content ?? null,
      });
      const answer = answers.shift() ?? failure(500, "no answer queued");
      response.statusCode = answer.status;
      response.setHeader("content-type", answer.type ?? "application/json");
      response.end(answer.body);
    });
  });
  // The origin is fixed by the build: a port held by something else cannot be traded for another.
  await new Promise((resolve, reject) => {
    server.once("error", (error) =>
      reject(
        error.code === "EADDRINUSE"
          ? new Error(
              `the AI stand-in cannot listen on ${origin}, the origin this build's page calls: ` +
                "something else holds it (another run of these tests on this build folder?)",
            )
          : error,
      ),
    );
    server.listen(Number(port), hostname, resolve);
  });
  return {
    requests,
    answer: (...queued) => answers.push(...queued),
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
