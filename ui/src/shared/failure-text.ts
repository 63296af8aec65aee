// The text a failure shows: a native answer as it came, an error of the page's own code as "Error: …".

export function failureText(reason: unknown): string {
  if (reason instanceof Error) return `Error: ${reason.message}`;
  return String(reason);
}
