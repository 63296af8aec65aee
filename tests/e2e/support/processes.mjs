// The processes under a process, read from /proc: for tests and benches that look at the program's
// web process.
import { readFileSync, readdirSync } from "node:fs";

// The process and all its descendants.
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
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
