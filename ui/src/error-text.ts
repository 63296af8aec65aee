// The text of a failed command: the shell rejects with the native text itself.
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
