import { createComputed, createRoot } from "solid-js";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initial_language } from "../src/app/initial_language";
import {
  create_language_cell,
  current_language,
  global_language,
  Language,
  reset_language_state,
  set_language,
} from "../src/i18n/language";
import { translate } from "../src/i18n/translate";

beforeEach(() => {
  localStorage.clear();
  reset_language_state();
});
afterEach(() => vi.restoreAllMocks());

function browser_language(value: string | undefined) {
  vi.spyOn(navigator, "language", "get").mockReturnValue(value as string);
}

describe("initial_language", () => {
  const { German, English, Romanian } = Language;
  // stored entry (null: none), browser language, expected
  const cases: [string | null, string | undefined, Language][] = [
    [null, "en-US", English],
    [null, "EN-gb", English],
    [null, "ro", Romanian],
    [null, "RO-ro", Romanian],
    [null, "de-AT", German],
    [null, "fr", German],
    [null, "e", German],
    [null, "", German],
    [null, undefined, German],
    ["ro", "en-US", Romanian],
    ["en", "ro", English],
    ["de", "en-US", German],
    ["fr", "en-US", German],
    ["EN", "en-US", German],
    ["", "en-US", German],
    ["en ", "ro", German],
  ];
  test.each(cases)("stored %j, browser %j", (stored, browser, expected) => {
    if (stored !== null) localStorage.setItem("quorvel.lang", stored);
    browser_language(browser);
    expect(initial_language()).toBe(expected);
  });

  test("unreadable storage falls back to the browser language", () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    browser_language("ro-MD");
    expect(initial_language()).toBe(Language.Romanian);
  });
});

describe("set_language", () => {
  test("writes the plain copy before the views see the change, then stores the code", () => {
    createRoot((dispose) => {
      const cell = create_language_cell(Language.German);
      const seen: [Language, Language][] = [];
      createComputed(() => seen.push([cell.get(), global_language()]));
      set_language(Language.Romanian);
      expect(seen).toEqual([
        [Language.German, Language.German],
        [Language.Romanian, Language.Romanian],
      ]);
      expect(localStorage.getItem("quorvel.lang")).toBe("ro");
      dispose();
    });
  });

  test("setting the current language again still notifies and stores", () => {
    createRoot((dispose) => {
      const cell = create_language_cell(Language.English);
      let runs = 0;
      createComputed(() => (cell.get(), runs++));
      set_language(Language.English);
      expect(runs).toBe(2);
      expect(localStorage.getItem("quorvel.lang")).toBe("en");
      dispose();
    });
  });

  test("a failing storage is ignored: the language still changes", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    createRoot((dispose) => {
      const cell = create_language_cell(Language.German);
      expect(() => set_language(Language.English)).not.toThrow();
      expect(cell.get()).toBe(Language.English);
      expect(global_language()).toBe(Language.English);
      dispose();
    });
  });

  test("outside any view, translate and current_language follow the plain copy", () => {
    set_language(Language.Romanian);
    expect(current_language()).toBe(Language.Romanian);
    expect(translate("login.user")).toBe("Utilizator");
  });
});
