import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { create_language_cell, Language, LanguageContext, reset_language_state, set_language } from "../src/i18n/language";
import { LoginCard } from "../src/login/LoginCard";
import { install_fake_host, type FakeHost } from "./fake_host";
import { deferred, mount, settle } from "./mount";

let answer: ReturnType<typeof deferred>;
let fake: FakeHost;
let signed_in: string[];
let card: ReturnType<typeof mount>;

function show_card(language = Language.German) {
  signed_in = [];
  card = mount(() => (
    <LanguageContext.Provider value={create_language_cell(language)}>
      <LoginCard on_signed_in={(name) => signed_in.push(name)} />
    </LanguageContext.Provider>
  ));
}

const $ = <T extends Element>(sel: string) => card.root.querySelector(sel) as T;
const inputs = () => card.root.querySelectorAll("input");
const button = () => $<HTMLButtonElement>("button");
const error_line = () => $<HTMLElement>("p.err");

function type_in(field: HTMLInputElement, text: string) {
  field.value = text;
  field.dispatchEvent(new InputEvent("input", { bubbles: true }));
}
function submit() {
  $<HTMLFormElement>("form").dispatchEvent(new SubmitEvent("submit", { bubbles: true, cancelable: true }));
}

beforeEach(() => {
  reset_language_state();
  answer = deferred();
  fake = install_fake_host(() => answer.promise);
});
afterEach(() => {
  card.dispose();
  delete window.__QUORVEL__;
});

describe("login card", () => {
  test("has the fixed structure with translated texts and no ids", () => {
    show_card();
    const form = $<HTMLFormElement>("form.login");
    expect([...form.children].map((e) => e.tagName)).toEqual(["H1", "P", "INPUT", "INPUT", "BUTTON"]);
    expect($("h1").textContent).toBe("QUORVEL");
    expect($("p.sub").textContent).toBe("Anmeldung an Miravex");
    const [user, password] = inputs();
    expect(user.hasAttribute("type")).toBe(false);
    expect([user.placeholder, user.getAttribute("autocomplete")]).toEqual(["Benutzer", "username"]);
    expect([password.type, password.placeholder, password.getAttribute("autocomplete")]).toEqual([
      "password",
      "Passwort",
      "current-password",
    ]);
    expect([button().type, button().textContent, button().disabled]).toEqual(["submit", "Anmelden", false]);
    expect(card.root.querySelector("[id]")).toBeNull();
  });

  test("empty fields are sent as empty texts; while busy the button is disabled and a second submit sends nothing", async () => {
    show_card();
    submit();
    expect(fake.calls).toEqual([{ cmd: "login", args: { username: "", password: "" } }]);
    expect([button().disabled, button().textContent]).toEqual([true, "…"]);
    submit();
    expect(fake.calls).toHaveLength(1);
    answer.reject("Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)");
    await settle();
    expect([button().disabled, button().textContent]).toEqual([false, "Anmelden"]);
  });

  test("typed values go out unchanged, blanks included", () => {
    show_card();
    type_in(inputs()[0], "  Ana.Pop ");
    type_in(inputs()[1], " geh eim ");
    submit();
    expect(fake.calls[0].args).toEqual({ username: "  Ana.Pop ", password: " geh eim " });
  });

  const rejections: [string, unknown, Language, string][] = [
    ["a text is shown as it is", "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)", Language.German, "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)"],
    ["an empty text is still the host's text", "", Language.English, ""],
    ["an object gives the failure text", { code: 1 }, Language.German, "Anmeldung fehlgeschlagen"],
    ["undefined gives the failure text in the current language", undefined, Language.English, "Sign-in failed"],
    ["an Error gives the failure text", new Error("x"), Language.Romanian, "Autentificare eșuată"],
  ];
  test.each(rejections)("rejection: %s", async (_name, value, language, shown) => {
    show_card(language);
    type_in(inputs()[0], "ana");
    type_in(inputs()[1], "falsch");
    submit();
    answer.reject(value);
    await settle();
    expect(error_line().textContent).toBe(shown);
    expect([inputs()[0].value, inputs()[1].value]).toEqual(["ana", "falsch"]);
    expect(signed_in).toEqual([]);
  });

  test("a new submit removes the old error line at once", async () => {
    show_card();
    submit();
    answer.reject("erst falsch");
    await settle();
    expect(error_line()).not.toBeNull();
    answer = deferred();
    submit();
    expect(error_line()).toBeNull();
  });

  const results: [string, unknown, string][] = [
    ["the result's user name", { username: "ana.pop", groups: [] }, "ana.pop"],
    ["the result's empty user name", { username: "" }, ""],
    ["the typed name without a text member", { username: 7 }, "Ana"],
    ["the typed name for null", null, "Ana"],
    ["the typed name for a bare text", "ana", "Ana"],
  ];
  test.each(results)("success hands over %s", async (_name, result, name) => {
    show_card();
    type_in(inputs()[0], "Ana");
    submit();
    answer.resolve(result);
    await settle();
    expect(signed_in).toEqual([name]);
  });

  test("a language change retranslates the card but not an error already shown", async () => {
    show_card();
    submit();
    answer.reject({});
    await settle();
    set_language(Language.English);
    expect([$("p.sub").textContent, inputs()[0].placeholder, inputs()[1].placeholder, button().textContent]).toEqual([
      "Sign in to Miravex",
      "Username",
      "Password",
      "Sign in",
    ]);
    expect(error_line().textContent).toBe("Anmeldung fehlgeschlagen");
  });
});
