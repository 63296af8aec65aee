// One chat-completion request to the AI service, straight from the page.
import { currentLanguage } from "../shared/language";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";

export const AI_MODEL = "openai/gpt-4o-mini";

export const REPLY_LANGUAGE_NAMES: Record<string, string> = {
  en: "English",
  ru: "Russian",
  de: "German",
  fr: "French",
  es: "Spanish",
};

/** The service's API origin, a build setting; the page's security policy allows exactly this origin. */
export const AI_SERVICE_ORIGIN = import.meta.env.VITE_KEEP_AI_ORIGIN || "https://openrouter.ai";

const ERROR_BODY_CHARACTERS = 180;

/** The key is asked anew before every request, so a newly saved key takes effect at once. */
export async function loadAiKey(): Promise<string> {
  try {
    return (await NativeApi.readAiKey()) ?? "";
  } catch {
    return "";
  }
}

export function aiReplyLanguage(): string {
  return REPLY_LANGUAGE_NAMES[currentLanguage] ?? "English";
}

export interface ChatRequest {
  /** The task; the reply language and a full stop are added. */
  prompt: string;
  maxTokens: number;
  temperature: number;
  message: string;
}

const NO_KEY = "No OpenRouter API key baked into this build";

/** A failed request as the user reads it: a missing key sends them to where a key is set. */
export function aiFailureText(error: unknown): string {
  const text = String(error);
  return text.includes(NO_KEY)
    ? translate("Set an OpenRouter API key in Settings → AI first.")
    : text;
}

/** The trimmed reply; no time limit, no retry. */
export async function chatCompletion(request: ChatRequest): Promise<string> {
  const key = await loadAiKey();
  if (!key) throw new Error(NO_KEY);
  // The key order of the body is part of the request.
  const body = {
    model: AI_MODEL,
    max_tokens: request.maxTokens,
    temperature: request.temperature,
    messages: [
      { role: "system", content: `${request.prompt}${aiReplyLanguage()}.` },
      { role: "user", content: request.message },
    ],
  };
  const response = await fetch(`${AI_SERVICE_ORIGIN}/api/v1/chat/completions`, {
    method: "POST",
    headers: {
      Authorization: `Bearer ${key}`,
      "Content-Type": "application/json",
      "X-Title": "Corvane Keep",
    },
    body: JSON.stringify(body),
  });
  if (response.status < 200 || response.status > 299) {
    const text = await response.text().catch(() => "");
    const start = Array.from(text).slice(0, ERROR_BODY_CHARACTERS).join("");
    throw new Error(`OpenRouter ${response.status}: ${start}`);
  }
  const answer: unknown = await response.json();
  const reply = replyContent(answer).trim();
  if (!reply) throw new Error("Empty AI response");
  return reply;
}

function replyContent(answer: unknown): string {
  const choices = (answer as { choices?: unknown } | null)?.choices;
  const first = Array.isArray(choices) ? (choices[0] as { message?: { content?: unknown } }) : null;
  const content = first?.message?.content;
  return typeof content === "string" ? content : "";
}
