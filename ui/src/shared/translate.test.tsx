import { afterEach, describe, expect, test } from "vitest";
import { currentLanguage, LANGUAGES, setLanguage } from "./language";
import { click, render } from "../test/render";
import { translate, useLanguage } from "./translate";
import { TRANSLATIONS } from "./translations";

afterEach(() => setLanguage("en"));

const placeholders = (text: string) => (text.match(/\{[^{}]+\}/g) ?? []).sort();

describe("translate", () => {
  test("in English every text is its key, also for keys that have a row", () => {
    expect(translate("Minimize")).toBe("Minimize");
    expect(translate("Downloading… {pct}%", { pct: 42 })).toBe("Downloading… 42%");
  });

  test("looks up the language in force and fills placeholders", () => {
    setLanguage("de");
    expect(translate("Downloading… {pct}%", { pct: 42 })).toBe("Wird geladen… 42%");
    setLanguage("ru");
    expect(translate("Locked {n} file(s).", { n: 3 })).toBe("Заблокировано файлов: 3.");
    setLanguage("fr");
    expect(translate("Added {u} to “{g}”.", { u: "ann", g: "devs" })).toBe(
      "ann ajouté à « devs ».",
    );
  });

  test("a text without a row stays English with its placeholders filled", () => {
    setLanguage("es");
    expect(translate("{n} file(s)", { n: 2 })).toBe("2 file(s)");
  });

  test("placeholders without a value stay as they are", () => {
    expect(translate("{user} · {time} · {n} file(s)", { user: "anna", n: 3 })).toBe(
      "anna · {time} · 3 file(s)",
    );
  });

  test("replaces in one pass: an inserted value is never expanded again", () => {
    expect(
      translate("{user} · {time} · {n} file(s)", { user: "{time}", time: "12:00", n: 1 }),
    ).toBe("{time} · 12:00 · 1 file(s)");
    expect(translate("Reverted: {name}", { name: "<b>{name}</b>" })).toBe(
      "Reverted: <b>{name}</b>",
    );
  });

  test.each(["Minimize ", "Connecting to server...", 'Added {u} to "{g}".', "constructor"])(
    "the near-identical key %j finds no row",
    (key) => {
      setLanguage("de");
      expect(translate(key)).toBe(key);
    },
  );

  test("setLanguage changes the language in force and stores it", () => {
    setLanguage("es");
    expect(currentLanguage).toBe("es");
    expect(localStorage.getItem("cvn-lang")).toBe("es");
  });
});

describe("useLanguage", () => {
  function Probe() {
    const [language, change] = useLanguage();
    return (
      <button data-testid="probe" onClick={() => change("ru")}>
        {language}: {translate("Disconnect")}
      </button>
    );
  }

  test("a change of language renders the new texts at once and is stored", () => {
    const view = render(<Probe />);
    expect(view.get("probe").textContent).toBe("en: Disconnect");
    click(view.get("probe"));
    expect(view.get("probe").textContent).toBe("ru: Отключиться");
    expect(localStorage.getItem("cvn-lang")).toBe("ru");
    view.unmount();
  });
});

describe("TRANSLATIONS", () => {
  const rows = Object.entries(TRANSLATIONS);

  test("every row has four non-empty texts that keep the key's placeholders", () => {
    const faults = rows.flatMap(([key, row]) =>
      LANGUAGES.filter((language) => language.code !== "en").flatMap(({ code }) => {
        const text = row[code as keyof typeof row];
        const same = JSON.stringify(placeholders(text)) === JSON.stringify(placeholders(key));
        return text && same ? [] : [`${code}: ${key}`];
      }),
    );
    expect(faults).toEqual([]);
  });

  test("terms that stay English are not translated", () => {
    for (const key of ["Workspace", "Get Latest"]) {
      expect(Object.values(TRANSLATIONS[key])).toEqual([key, key, key, key]);
    }
  });
});
