// A changelist description where one line is shown: its first non-blank line.

export function firstLine(description: string): string {
  return (
    description
      .split(/\r?\n/)
      .map((line) => line.trim())
      .find((line) => line !== "") ?? ""
  );
}
