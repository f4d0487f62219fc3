import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { App } from "../src/app/App";
import { reset_language_state } from "../src/i18n/language";
import { password_problem } from "../src/profil/password_rules";
import { refusal_message } from "../src/profil/refusal_message";
import { install_fake_host, type FakeHost } from "./fake_host";
import { deferred, mount, settle } from "./mount";

describe("password_problem", () => {
  // current, new, repeat (the new one when left out), the first rule broken
  const cases: [string, string, string, string | undefined, string | undefined][] = [
    ["all rules hold", "alt", "Neues-Pw1", undefined, undefined],
    ["empty current password stops first, even before a weak new one", "", "kurz", undefined, "profil.pw.enter_current"],
    ["a blank is a current password", " ", "Neues-Pw1", undefined, undefined],
    ["7 characters with every class", "alt", "Aa!bcd1", undefined, "profil.pw.policy_len"],
    ["8 characters, letters and digits only", "alt", "Abcdefg1", undefined, "profil.pw.policy_classes"],
    ["no upper case", "alt", "abcdef!1", undefined, "profil.pw.policy_classes"],
    ["no lower case", "alt", "ABCDEF!1", undefined, "profil.pw.policy_classes"],
    ["length counts characters, not UTF-16 units: 4 + 3 emoji is 7", "alt", "Aa!b🙂🙂🙂", undefined, "profil.pw.policy_len"],
    ["an emoji is a special character", "alt", "Aabcdef🙂", undefined, undefined],
    ["Ä and ö as the only cased letters", "alt", "Äö#12345", undefined, undefined],
    ["Greek", "alt", "Ωμέγα_123", undefined, undefined],
    ["Cyrillic without lower case", "alt", "ЖУРНАЛ-12", undefined, "profil.pw.policy_classes"],
    ["Armenian", "alt", "Աբգդ.1234", undefined, undefined],
    ["CJK letters are letters, not special characters", "alt", "Aa漢字漢字漢字", undefined, "profil.pw.policy_classes"],
    ["Arabic-Indic digits are numbers, not special characters", "alt", "Aa٣٣٣٣٣٣", undefined, "profil.pw.policy_classes"],
    ["superscript two is a number", "alt", "Aa²²²²²²", undefined, "profil.pw.policy_classes"],
    ["a blank as the only special character", "alt", "Neues Pw1", undefined, undefined],
    ["leading and trailing blanks are not trimmed", "alt", " Aa1234 ", undefined, undefined],
    ["repetition differs in one character", "alt", "Neues-Pw1", "Neues-Pw2", "profil.pw.mismatch"],
    ["repetition with a trailing blank", "alt", "Neues-Pw1", "Neues-Pw1 ", "profil.pw.mismatch"],
    ["repetition in another Unicode form (é composed vs decomposed)", "alt", "Café-Pw1", "Cafe\u0301-Pw1", "profil.pw.mismatch"],
  ];
  test.each(cases)("%s", (_name, current, fresh, repeat, problem) => {
    expect(password_problem(current, fresh, repeat ?? fresh)).toBe(problem);
  });
});

describe("refusal_message", () => {
  const cases: [string, string, string][] = [
    [
      "an error member's text is kept alone",
      'Unerwartete Antwort von Miravex: HTTP 403 Forbidden: {"error":"altes Passwort falsch"}',
      "altes Passwort falsch",
    ],
    ["the first occurrence counts", '{"error":"eins","x":{"error":"zwei"}}', "eins"],
    ["a text without the member is kept whole", "Netzwerk-/TLS-Fehler: Timeout was reached", "Netzwerk-/TLS-Fehler: Timeout was reached"],
    ["a blank after the colon is no match", '{"error": "mit Leerzeichen"}', '{"error": "mit Leerzeichen"}'],
    ["no closing quote keeps the whole text", 'HTTP 500: {"error":"abgeschnitten', 'HTTP 500: {"error":"abgeschnitten'],
    ["an empty member gives an empty text", '{"error":""}', ""],
    ["an escaped quote is part of the text", String.raw`{"error":"Passwort \"Sommer\" ist alt"}`, 'Passwort "Sommer" ist alt'],
    ["escaped letters are decoded", String.raw`{"error":"ung\u00fcltig: \u00C4nderung"}`, "ungültig: Änderung"],
    ["a letter outside ASCII as it is", '{"error":"Größe überschritten"}', "Größe überschritten"],
    ["a pair of escapes is one character", String.raw`{"error":"\ud83d\ude00"}`, "😀"],
    ["the short escapes", String.raw`{"error":"a\\b\/c\nd\te\rf\bg\fh"}`, "a\\b/c\nd\te\rf\bg\fh"],
    ["an escaped backslash before the closing quote", String.raw`{"error":"Pfad C:\\"}`, "Pfad C:\\"],
    ["an unknown escape stays as it stands", String.raw`{"error":"a\x b"}`, String.raw`a\x b`],
    ["a short unicode escape stays as it stands", String.raw`{"error":"a\u00g1 \u12"}`, String.raw`a\u00g1 \u12`],
    ["a backslash at the very end keeps the whole text", 'HTTP 500: {"error":"ab\\', 'HTTP 500: {"error":"ab\\'],
    ["an escaped quote is no closing quote", String.raw`HTTP 500: {"error":"ab\"`, String.raw`HTTP 500: {"error":"ab\"`],
  ];
  test.each(cases)("%s", (_name, text, shown) => {
    expect(refusal_message(text)).toBe(shown);
  });
});

describe("profile screen", () => {
  let fake: FakeHost;
  let page: ReturnType<typeof mount>;
  let current_user: () => Promise<unknown>;
  let app_action: () => Promise<unknown>;
  const $ = <T extends Element = HTMLElement>(sel: string) => page.root.querySelector(sel) as T | null;
  const $$ = (sel: string) => [...page.root.querySelectorAll<HTMLElement>(sel)];
  const texts = (sel: string) => $$(sel).map((e) => e.textContent);
  const fields = () => $$("input[type=password]") as HTMLInputElement[];
  const message = () => $(".view > section:last-child > p");

  function type(values: string[]) {
    fields().forEach((input, i) => {
      input.value = values[i];
      input.dispatchEvent(new InputEvent("input", { bubbles: true }));
    });
  }
  const submit = () => $$("button.mini.add")[0].click();
  const choose = (label: string) => $$(".chip").find((b) => b.textContent === label)!.click();

  async function open_profile() {
    fake = install_fake_host((cmd) => {
      if (cmd === "login") return Promise.resolve({ username: "ana.pop" });
      if (cmd === "current_user") return current_user();
      if (cmd === "app_action") return app_action();
      return Promise.resolve(null);
    });
    page = mount(() => <App />);
    $<HTMLFormElement>("form.login")!.dispatchEvent(new SubmitEvent("submit", { cancelable: true }));
    await settle();
    $$("nav.tabs button").find((b) => b.textContent === "Profil")!.click();
    await settle();
  }

  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("quorvel.lang", "de");
    reset_language_state();
    current_user = () => Promise.resolve({ username: "ana.pop", groups: ["staff", "vpn-admins"] });
    app_action = () => Promise.resolve(null);
  });
  afterEach(() => {
    page?.dispose();
    delete window.__QUORVEL__;
  });

  test("shows heading, account, language chips and the empty password form", async () => {
    await open_profile();
    expect(fake.calls.filter((c) => c.cmd === "current_user")).toEqual([{ cmd: "current_user", args: {} }]);
    expect(texts(".viewhead > *")).toEqual([
      "Profil",
      "Profil",
      "Dein Konto und Passwort. Das Passwort gilt für alle Veltrano-Systeme (quillon).",
    ]);
    expect($(".brow .b-name .dot.ok")).not.toBeNull();
    expect(texts(".brow .b-name > span")).toEqual(["", "ana.pop"]);
    expect(texts(".b-grp .gtag")).toEqual(["staff", "vpn-admins"]);
    expect(texts(".chip")).toEqual(["Deutsch", "English", "Română"]);
    expect(texts(".chip.on")).toEqual(["Deutsch"]);
    expect(fields().map((f) => [f.placeholder, f.value])).toEqual([
      ["Aktuelles Passwort", ""],
      ["Neues Passwort (min. 8, Groß+Klein+Sonderzeichen)", ""],
      ["Neues Passwort wiederholen", ""],
    ]);
    expect(message()).toBeNull();
  });

  // What current_user answers, and what the account section then shows (name, groups).
  const accounts: [string, () => Promise<unknown>, [string, string[]] | null][] = [
    ["nobody signed in", () => Promise.resolve(null), null],
    ["a user without groups", () => Promise.resolve({ username: "ion" }), ["ion", []]],
    ["groups that are not all texts do not read", () => Promise.resolve({ username: "ion", groups: ["a", 1] }), null],
    ["a refusal", () => Promise.reject("Zugriff verweigert"), null],
  ];
  test.each(accounts)("account section for %s", async (_name, answer, shown) => {
    current_user = answer;
    await open_profile();
    const section = $(".view > section.facet.wide")!;
    if (shown === null) {
      expect(section.children).toHaveLength(0);
    } else {
      expect([$(".b-name > span:last-child")!.textContent, texts(".gtag")]).toEqual(shown);
      expect($(".b-grp")).not.toBeNull();
    }
    expect(message()).toBeNull();
  });

  test("a broken rule shows its message and sends nothing; the fields keep what was typed", async () => {
    await open_profile();
    type(["alt", "Neues-Pw1", "Neues-Pw2"]);
    submit();
    await settle();
    expect([message()!.className, message()!.textContent]).toEqual([
      "err",
      "Neues Passwort und Wiederholung stimmen nicht überein.",
    ]);
    expect(fields().map((f) => f.value)).toEqual(["alt", "Neues-Pw1", "Neues-Pw2"]);
    expect(fake.calls.some((c) => c.cmd === "app_action")).toBe(false);
  });

  test("a change is sent as typed; any result confirms it and empties the fields", async () => {
    const reply = deferred();
    app_action = () => reply.promise;
    await open_profile();
    type(["", "x", "y"]);
    submit();
    type([" alt ", "Neu es-Pw1", "Neu es-Pw1"]);
    submit();
    // While the request runs the earlier message stays.
    expect(message()!.textContent).toBe("Aktuelles Passwort eingeben.");
    expect(fake.calls.filter((c) => c.cmd === "app_action")).toEqual([
      { cmd: "app_action", args: { req: { action: "quillon_self_passwort", alt: " alt ", neu: "Neu es-Pw1" } } },
    ]);
    reply.resolve({ unexpected: "body" });
    await settle();
    expect([message()!.className, message()!.textContent]).toEqual([
      "hint",
      "Passwort geändert. Gilt für Miravex, Orbentis und Solvarin.",
    ]);
    expect(fields().map((f) => f.value)).toEqual(["", "", ""]);
  });

  // The rejection value, and what the message line then says.
  const refusals: [string, unknown, string][] = [
    [
      "an error member of the server's reply",
      'Unerwartete Antwort von Miravex: HTTP 403 Forbidden: {"error":"altes Passwort falsch"}',
      "altes Passwort falsch",
    ],
    ["an error member with escapes, decoded", String.raw`HTTP 400 Bad Request: {"error":"Passwort \"alt\" abgelehnt \u2013 bitte \u00e4ndern"}`, 'Passwort "alt" abgelehnt – bitte ändern'],
    ["a plain error text", "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)", "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)"],
    ["an object, as its JSON text reduced", { error: "nein" }, "nein"],
    ["nothing that has a JSON text", undefined, "Fehler"],
  ];
  test.each(refusals)("a refusal: %s", async (_name, rejection, shown) => {
    app_action = () => Promise.reject(rejection);
    await open_profile();
    type(["alt", "Neues-Pw1", "Neues-Pw1"]);
    submit();
    await settle();
    expect([message()!.className, message()!.textContent]).toEqual(["err", shown]);
    expect(fields().map((f) => f.value)).toEqual(["alt", "Neues-Pw1", "Neues-Pw1"]);
  });

  test("a language chip switches every visible text at once; a message keeps its language", async () => {
    await open_profile();
    type(["", "", ""]);
    submit();
    choose("English");
    expect(texts(".chip.on")).toEqual(["English"]);
    expect(texts(".viewhead > *")).toEqual([
      "Profil",
      "Profile",
      "Your account and password. The password applies to all Veltrano systems (quillon).",
    ]);
    expect(texts("h3")).toEqual(["Language", "Change password"]);
    expect(fields().map((f) => f.placeholder)).toEqual([
      "Current password",
      "New password (min. 8, upper+lower case+special character)",
      "Repeat new password",
    ]);
    expect(texts("button.mini.add")).toEqual(["Change password"]);
    expect(texts("nav.tabs button").slice(-2)).toEqual(["SSH", "Profile"]);
    expect(message()!.textContent).toBe("Aktuelles Passwort eingeben.");
    submit();
    expect(message()!.textContent).toBe("Enter your current password.");
    expect(localStorage.getItem("quorvel.lang")).toBe("en");

    choose("Română");
    expect(texts("h3")).toEqual(["Limbă", "Schimbarea parolei"]);
    expect(localStorage.getItem("quorvel.lang")).toBe("ro");
  });

  test("the chosen language is the one the page starts in after a restart", async () => {
    await open_profile();
    choose("English");
    page.dispose();
    reset_language_state();
    page = mount(() => <App />);
    expect(texts("form.login button")).toEqual(["Sign in"]);
  });
});
