// Drafting a commit message from the ticked files.
import type { FileRecord } from "../shared/file-record";
import { statusGlyph } from "../frame/status-glyph";
import { chatCompletion } from "./ai-service";

const COMMIT_PROMPT =
  "You write concise commit messages for a Perforce/Unreal project. Given a list of changed files (+ added, ± edited, − deleted), reply with ONE short imperative summary line (under 72 chars, no trailing period), then a blank line, then an optional 1-3 line description. Plain text only — no markdown, no code fences, no quotes. Write the entire reply in ";
const FILE_LIMIT = 200;

export interface CommitDraft {
  summary: string;
  description: string;
}

export function commitDraftMessage(files: FileRecord[]): string {
  const lines = files
    .slice(0, FILE_LIMIT)
    .map((file) => `${statusGlyph(file.action).ch} ${file.depotFile ?? ""}`);
  return "Changed files:\n" + lines.join("\n");
}

/** The first line without wrapping quotes or asterisks is the summary; the rest the description. */
export function parseCommitReply(reply: string): CommitDraft {
  const [first = "", ...rest] = reply.split("\n");
  const summary = first
    .trim()
    .replace(/^["'`*]+|["'`*]+$/g, "")
    .trim();
  return { summary, description: rest.join("\n").trim() };
}

export async function draftCommitMessage(files: FileRecord[]): Promise<CommitDraft> {
  const reply = await chatCompletion({
    prompt: COMMIT_PROMPT,
    maxTokens: 300,
    temperature: 0.3,
    message: commitDraftMessage(files),
  });
  return parseCommitReply(reply);
}
