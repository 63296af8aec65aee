// Every fixed text of the page is written in English and looked up by that wording.
import { useState } from "react";
import { currentLanguage, setLanguage, type LanguageCode } from "./language";
import { TRANSLATIONS } from "./translations";

export type PlaceholderValues = Record<string, string | number>;

/**
 * The text for the language in force, with its placeholders filled in one pass: a value that
 * itself holds "{name}" is never expanded again.
 */
export function translate(key: string, values?: PlaceholderValues): string {
  const language = currentLanguage;
  const row = Object.hasOwn(TRANSLATIONS, key) ? TRANSLATIONS[key] : undefined;
  const text = (language !== "en" && row?.[language]) || key;
  if (!values) return text;
  return text.replace(/\{([^{}]+)\}/g, (placeholder: string, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : placeholder,
  );
}

/** The language hook of the application root: every render after a change uses the new language. */
export function useLanguage(): [LanguageCode, (code: LanguageCode) => void] {
  const [language, setState] = useState<LanguageCode>(currentLanguage);
  const change = (code: LanguageCode) => {
    setLanguage(code);
    setState(code);
  };
  return [language, change];
}
