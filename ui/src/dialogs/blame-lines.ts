// One line of annotate output ("change: user code") as changelist, user and code.

export interface BlameLine {
  n: number;
  cl: string;
  user: string;
  code: string;
}

// "." takes no line terminator, so a line that still ends in a carriage return does not match.
const BLAME_LINE = /^(\d+):\s*(\S*)\s?(.*)$/;

export function blameLines(text: string): BlameLine[] {
  return text.split("\n").map((line, index) => {
    const match = BLAME_LINE.exec(line);
    return match
      ? { n: index + 1, cl: match[1], user: match[2], code: match[3] }
      : { n: index + 1, cl: "", user: "", code: line };
  });
}
