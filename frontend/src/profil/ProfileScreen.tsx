// The profile tab: the signed-in account, the page language and the own password. Offers
// `ProfileScreen`. Built anew on every visit, so typed passwords never outlive the tab.
import { createSignal, For, Show } from "solid-js";
import { call } from "../call/call";
import { ignored } from "../call/read";
import { current_language, global_language, language_label, LANGUAGES, set_language } from "../i18n/language";
import type { TextKey } from "../i18n/table";
import { translate, translate_in } from "../i18n/translate";
import { password_problem } from "./password_rules";
import { refusal_message } from "./refusal_message";
import { read_user, type User } from "./user";

const HEADING_STYLE = "margin:.2rem 0 .6rem";

export function ProfileScreen() {
  const [user, set_user] = createSignal<User | undefined>(undefined);
  const [pw_current, set_pw_current] = createSignal("");
  const [pw_new, set_pw_new] = createSignal("");
  const [pw_repeat, set_pw_repeat] = createSignal("");
  const [message, set_message] = createSignal("");
  const [ok, set_ok] = createSignal(false);

  // A refusal or an answer that does not read leaves the account section as it is.
  void call("current_user", {}, read_user).then((read) => {
    if (read.ok) set_user(read.value ?? undefined);
  });

  // Messages are worded once, in the language of the moment, and keep it.
  const report = (success: boolean, text: string) => {
    set_ok(success);
    set_message(text);
  };

  const change_password = () => {
    const problem = password_problem(pw_current(), pw_new(), pw_repeat());
    if (problem !== undefined) return report(false, translate_in(global_language(), problem));
    const req = { action: "quillon_self_passwort", alt: pw_current(), neu: pw_new() };
    void call("app_action", { req }, ignored).then((changed) => {
      if (!changed.ok) return report(false, refusal_message(changed.error));
      report(true, translate_in(global_language(), "profil.pw.changed"));
      set_pw_current("");
      set_pw_new("");
      set_pw_repeat("");
    });
  };

  const field = (placeholder: TextKey, value: () => string, set: (v: string) => void) => (
    <input
      type="password"
      placeholder={translate(placeholder)}
      value={value()}
      onInput={(ev) => set(ev.currentTarget.value)}
    />
  );

  return (
    <section class="view">
      <div class="viewhead">
        <p class="sigil">Profil</p>
        <h2>{translate("profil.title")}</h2>
        <p class="lede">{translate("profil.lede")}</p>
      </div>
      <section class="facet wide">
        <Show when={user()}>
          {(u) => (
            <div class="brow">
              <span class="b-name">
                <span class="dot ok" />
                <span>{u().username}</span>
              </span>
              <span class="b-grp">
                <For each={u().groups}>{(group) => <span class="gtag">{group}</span>}</For>
              </span>
            </div>
          )}
        </Show>
      </section>
      <section class="facet wide">
        <h3 style={HEADING_STYLE}>{translate("profil.lang")}</h3>
        <div style="display:flex;gap:.5rem;flex-wrap:wrap">
          <For each={LANGUAGES}>
            {(language) => (
              <button class={current_language() === language ? "chip on" : "chip"} onClick={() => set_language(language)}>
                {language_label(language)}
              </button>
            )}
          </For>
        </div>
      </section>
      <section class="facet wide">
        <h3 style={HEADING_STYLE}>{translate("profil.pw.title")}</h3>
        <div style="display:flex;flex-direction:column;gap:.5rem;max-width:22rem">
          {field("profil.pw.current", pw_current, set_pw_current)}
          {field("profil.pw.new", pw_new, set_pw_new)}
          {field("profil.pw.repeat", pw_repeat, set_pw_repeat)}
          <button style="align-self:flex-start" class="mini add" onClick={change_password}>
            {translate("profil.pw.submit")}
          </button>
        </div>
        <Show when={message() !== ""}>
          <p class={ok() ? "hint" : "err"}>{message()}</p>
        </Show>
      </section>
    </section>
  );
}
