// Every page test runs quiet: a warning or error written to the console fails the test that wrote
// it, so a new one is seen instead of being lost among others.
import { afterEach, expect } from "vitest";

const written: string[] = [];
for (const level of ["warn", "error"] as const) {
  const write = console[level].bind(console);
  console[level] = (...args: unknown[]) => {
    written.push(`console.${level}: ${args.map(String).join(" ")}`);
    write(...args);
  };
}

afterEach(() => {
  const texts = written.splice(0);
  expect(texts, "the test wrote to the console").toEqual([]);
});
