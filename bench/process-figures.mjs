// Memory, threads and CPU time of a process and its descendants, read from /proc.
import { readFileSync, readdirSync } from "node:fs";

const ticksPerSecond = 100;

// The process and all its descendants.
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(
        Number(entry),
        Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]),
      );
    } catch {
      // ended meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// The first process of the tree under `root` whose name starts with `prefix`; short-lived
// processes that end while the tree is read are passed over.
export function processNamed(root, prefix) {
  return processTree(root).find((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, "utf8").startsWith(prefix);
    } catch {
      return false;
    }
  });
}

export function processFigures(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const kib = (name) =>
    Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+)`, "m"))?.[1] ?? 0);
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return {
    name: readFileSync(`/proc/${pid}/comm`, "utf8").trim(),
    pss: kib("Pss"),
    // The process's own data: unlike PSS and private memory, it does not move when other
    // programs map the same libraries.
    anonymous: kib("Anonymous"),
    threads: Number(status.match(/^Threads:\s+(\d+)/m)[1]),
    cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond,
  };
}
