// Everyone's opened files, often twice the user's own, are read in a worker of their own that ends
// with the answer. The page's heap never holds their records: collected, their garbage would leave
// its blocks held by the few strings the page keeps among it, and tens of megabytes with them. The
// parse leaves the page's thread free too.
import { heldByOthersInText, type HeldBy } from "./opened-rules";
import type { OthersRequest } from "./others-worker";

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
  return new Promise<Map<string, HeldBy>>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<Map<string, HeldBy>>) => resolve(data);
    worker.onerror = (event) => {
      event.preventDefault();
      reject(event.message);
    };
    const request: OthersRequest = { text, user, client };
    worker.postMessage(request);
  }).finally(() => worker.terminate());
}
