// The page's side of the highlight worker: one worker for the page, answers matched to requests.
import type { HighlightAnswer, HighlightRequest } from "./highlight-worker";

let worker: Worker | null = null;
let nextId = 0;
const waiting = new Map<number, (lines: string[]) => void>();

function highlightWorker(): Worker {
  if (!worker) {
    worker = new Worker(new URL("./highlight-worker.ts", import.meta.url), { type: "module" });
    worker.onmessage = ({ data }: MessageEvent<HighlightAnswer>) => {
      waiting.get(data.id)?.(data.lines);
      waiting.delete(data.id);
    };
  }
  return worker;
}

/** The text as highlighted HTML lines, made off the page's thread; null where workers cannot run. */
export function highlightInWorker(text: string, language: string): Promise<string[]> | null {
  if (typeof Worker === "undefined") return null;
  const id = ++nextId;
  const request: HighlightRequest = { id, text, language };
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    highlightWorker().postMessage(request);
  });
}
