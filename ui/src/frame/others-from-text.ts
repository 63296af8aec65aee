// Everyone's opened files, often twice the user's own, are read in a worker of their own that ends
// with the answer. The page's heap never holds their records: collected, their garbage would leave
// its blocks held by the few strings the page keeps among it, and tens of megabytes with them. The
// parse leaves the page's thread free too.
import { heldByOthersInText, type HeldBy } from "./opened-rules";
import type { OthersRequest } from "./others-worker";
import { workerAnswer } from "../shared/worker-answer";

/** The files that others hold, from the JSON text of `p4_opened_all`'s records. */
export function othersFromText(
  text: string,
  user: string,
  client: string,
): Promise<Map<string, HeldBy>> {
  if (typeof Worker === "undefined") {
    return Promise.resolve(heldByOthersInText(text, user, client));
  }
  const worker = new Worker(new URL("./others-worker.ts", import.meta.url), { type: "module" });
  const request: OthersRequest = { text, user, client };
  return workerAnswer<Map<string, HeldBy>>(worker, request);
}
