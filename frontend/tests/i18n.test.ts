import { describe, expect, test } from "vitest";
import { Language, LANGUAGES, language_code, language_label } from "../src/i18n/language";
import { TABLE, type TextKey } from "../src/i18n/table";
import { fill, translate_in } from "../src/i18n/translate";

const rows = Object.entries(TABLE);
const edge_blanks = (text: string) => [text.match(/^ */)![0].length, text.match(/ *$/)![0].length];
const placeholders = (text: string) => text.split("{}").length - 1;

describe("translation table", () => {
  test("holds 200 well-formed keys, each with three non-empty texts", () => {
    expect(rows).toHaveLength(200);
    for (const [key, texts] of rows) {
      expect(key, key).toMatch(/^[a-z0-9_]+(\.[a-z0-9_]+)+$/);
      expect(texts, key).toHaveLength(3);
      for (const text of texts) expect(text.trim(), key).not.toBe("");
    }
  });

  test("every translation keeps the German text's outer blanks and placeholders", () => {
    for (const [key, [de, en, ro]] of rows) {
      for (const text of [en, ro]) {
        expect(edge_blanks(text), `${key}: ${text}`).toEqual(edge_blanks(de));
        expect(placeholders(text), `${key}: ${text}`).toBe(placeholders(de));
      }
    }
  });

  test("exactly the five placeholder keys hold a placeholder", () => {
    const with_placeholder = rows.filter(([, [de]]) => placeholders(de) > 0).map(([k]) => k);
    expect(with_placeholder.sort()).toEqual(
      ["shop.not_setup", "time.ago", "time.in", "user.unlock_all", "user.unlock_all_title"].sort(),
    );
  });

  test("no text can break the markup or an attribute it is placed into", () => {
    for (const [key, texts] of rows) for (const text of texts) expect(text, key).not.toMatch(/[<>&"]/);
  });

  test("every family is complete in every language", () => {
    const families: Record<string, number> = {};
    for (const [key] of rows) families[key.split(".")[0]] = (families[key.split(".")[0]] ?? 0) + 1;
    expect(families).toEqual({
      tab: 11, sub: 23, head: 2, login: 5, profil: 13, ssh: 9, home: 6, host: 15, shop: 35,
      task: 6, user: 16, sys: 11, state: 9, time: 4, col: 33, takt: 1, row: 1,
    });
  });
});

describe("translate_in", () => {
  const cases: [string, Language, string, string][] = [
    ["German text", Language.German, "tab.netzwerk", "Netzwerk"],
    ["English text", Language.English, "login.submit", "Sign in"],
    ["Romanian text", Language.Romanian, "login.failed", "Autentificare eșuată"],
    ["English placeholder before the word", Language.English, "time.ago", "{} ago"],
    ["leading blank kept", Language.German, "host.calls", " Aufrufe/s"],
    ["unknown key gives the key", Language.English, "tab.nope", "tab.nope"],
    ["other letter case is another key", Language.Romanian, "TAB.SSH", "TAB.SSH"],
    ["a trailing blank makes another key", Language.German, "tab.ssh ", "tab.ssh "],
    ["an inherited member is no key", Language.English, "constructor", "constructor"],
    ["nor is the prototype", Language.German, "__proto__", "__proto__"],
  ];
  test.each(cases)("%s", (_name, language, key, expected) => {
    expect(translate_in(language, key as TextKey)).toBe(expected);
  });

  test("a key outside the table fails the type check", () => {
    // @ts-expect-error: a misspelt key is no key of the table (tsc runs over the tests too)
    expect(translate_in(Language.German, "tab.netzwrek")).toBe("tab.netzwrek");
  });
});

describe("fill", () => {
  const cases: [string, string, string | number, string][] = [
    ["one placeholder", "vor {}", "5 min", "vor 5 min"],
    ["every placeholder", "{} und {}", 3, "3 und 3"],
    ["replacement patterns stay literal", "Alle entsperren ({})", "$& $1 $$ $`", "Alle entsperren ($& $1 $$ $`)"],
    ["a value holding braces is not filled again", "in {}", "{}", "in {}"],
    ["no placeholder, no change", "jetzt", "x", "jetzt"],
  ];
  test.each(cases)("%s", (_name, text, value, expected) => {
    expect(fill(text, value)).toBe(expected);
  });
});

test("languages in chip order with their codes and own names", () => {
  expect(LANGUAGES.map((l) => [l, language_code(l), language_label(l)])).toEqual([
    [0, "de", "Deutsch"],
    [1, "en", "English"],
    [2, "ro", "Română"],
  ]);
});
