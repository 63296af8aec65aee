// Memory, threads and CPU time of a process and its descendants, read from /proc.
import { readFileSync } from "node:fs";

export { processNamed, processTree } from "../tests/e2e/support/processes.mjs";

const ticksPerSecond = 100;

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
