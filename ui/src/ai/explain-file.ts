// Summarising one file in a few sentences.
import { chatCompletion } from "./ai-service";

const EXPLAIN_PROMPT =
  "You explain source files for a Perforce/Unreal C++ (and general game) project. Given one file, reply with a SHORT plain-text summary (2–4 sentences) of what it does and its role in the project. No markdown, no code fences, no headings, no bullet points — a single tight paragraph. Write the entire reply in ";
const TEXT_LIMIT = 14_000;

export function explainFile(name: string, text: string): Promise<string> {
  return chatCompletion({
    prompt: EXPLAIN_PROMPT,
    maxTokens: 260,
    temperature: 0.2,
    message: `File: ${name}\n\n${text.slice(0, TEXT_LIMIT)}`,
  });
}
