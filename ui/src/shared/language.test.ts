import { afterEach, describe, expect, test } from "vitest";
import { loadLanguage } from "./language";

afterEach(() => {
  localStorage.clear();
});

describe("language", () => {
  test("loadLanguage accepts only the five codes", () => {
    localStorage.setItem("cvn-lang", "de");
    expect(loadLanguage()).toBe("de");
    localStorage.setItem("cvn-lang", "it");
    expect(loadLanguage()).toBe("en");
    localStorage.setItem("cvn-lang", "DE");
    expect(loadLanguage()).toBe("en");
  });
});
