// The interface language in force, read once when the page script loads.
import { readStored, writeStored } from "./storage";

export const LANGUAGES = [
  { code: "en", name: "English", flag: "🇬🇧" },
  { code: "ru", name: "Русский", flag: "🇷🇺" },
  { code: "de", name: "Deutsch", flag: "🇩🇪" },
  { code: "fr", name: "Français", flag: "🇫🇷" },
  { code: "es", name: "Español", flag: "🇪🇸" },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]["code"];

const LANGUAGE_KEY = "cvn-lang";

export function loadLanguage(): LanguageCode {
  const stored = readStored(LANGUAGE_KEY);
  return LANGUAGES.find((language) => language.code === stored)?.code ?? "en";
}

export let currentLanguage: LanguageCode = loadLanguage();

export function setLanguage(code: LanguageCode): void {
  currentLanguage = code;
  writeStored(LANGUAGE_KEY, code);
}
