// Row thumbnails load a few at a time, the newest request first, and a row that leaves the list
// before its turn asks for nothing: scrolling through 50,000 rows would otherwise queue a command
// for every row passed, and every other command would wait behind them.

const RUNNING_AT_MOST = 4;

type Load = () => Promise<unknown>;

const waiting: Load[] = [];
let running = 0;

function startNext() {
  while (running < RUNNING_AT_MOST && waiting.length > 0) {
    const load = waiting.pop()!;
    running += 1;
    void load().finally(() => {
      running -= 1;
      startNext();
    });
  }
}

/** Queues `load`; the function given back withdraws it unless it has started. */
export function queueThumbnail(load: Load): () => void {
  waiting.push(load);
  startNext();
  return () => {
    const at = waiting.indexOf(load);
    if (at >= 0) waiting.splice(at, 1);
  };
}
