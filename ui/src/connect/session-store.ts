// The stored session, the working folder per workspace and the chosen editor.
import type { SavedSession } from "../shared/file-record";
import { readStored, removeStored, writeStored } from "../shared/storage";

const SESSION_KEY = "cvn-session";
const SCOPE_PREFIX = "cvn-scope-";
const EDITOR_KEY = "cvn-editor";

export function saveSession(session: SavedSession): void {
  writeStored(SESSION_KEY, JSON.stringify(session));
}

export function loadSession(): SavedSession | null {
  const text = readStored(SESSION_KEY);
  if (!text) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed && typeof parsed === "object" ? (parsed as SavedSession) : null;
  } catch {
    return null;
  }
}

export function clearSession(): void {
  removeStored(SESSION_KEY);
}

export function saveScope(client: string, path: string): void {
  writeStored(SCOPE_PREFIX + client, path);
}

export function loadScope(client: string): string {
  if (!client) return "";
  return readStored(SCOPE_PREFIX + client) ?? "";
}

export function loadEditorId(): string {
  return readStored(EDITOR_KEY) ?? "";
}

export function saveEditorId(id: string): void {
  writeStored(EDITOR_KEY, id);
}
