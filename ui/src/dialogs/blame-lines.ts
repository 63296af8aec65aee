// One line of annotate output ("change: user date code") as changelist, user, date and code.

export interface BlameLine {
  n: number;
  cl: string;
  user: string;
  /** The day of the change as `annotate -u` prints it ("2026/12/18"), or "" when absent. */
  date: string;
  code: string;
}

// "." takes no line terminator, so a line that still ends in a carriage return does not match.
const BLAME_LINE = /^(\d+):\s*(\S*)(?:\s(\d{4}\/\d{2}\/\d{2})(?=\s|$))?\s?(.*)$/;

export function blameLines(text: string): BlameLine[] {
  return text.split("\n").map((line, index) => {
    const match = BLAME_LINE.exec(line);
    return match
      ? { n: index + 1, cl: match[1], user: match[2], date: match[3] ?? "", code: match[4] }
      : { n: index + 1, cl: "", user: "", date: "", code: line };
  });
}
