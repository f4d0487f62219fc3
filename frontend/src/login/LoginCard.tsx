import { createSignal, Show } from "solid-js";
import { call } from "../call/call";
import type { Reader } from "../call/read";
import { global_language } from "../i18n/language";
import { translate, translate_in } from "../i18n/translate";

/** The members of the "login" command's arguments. */
interface LoginArgs {
  username: string;
  password: string;
}

/** The user name the card reports: the result's own when it has one, else what was typed. */
function signed_in_name(result: unknown, typed: string): string {
  if (result !== null && typeof result === "object") {
    const name = (result as { username?: unknown }).username;
    if (typeof name === "string") return name;
  }
  return typed;
}

/** The sign-in card; hands the signed-in user name to `on_signed_in`. */
export function LoginCard(props: { on_signed_in: (name: string) => void }) {
  const [user, set_user] = createSignal("");
  const [password, set_password] = createSignal("");
  const [error, set_error] = createSignal<string | undefined>(undefined);
  const [busy, set_busy] = createSignal(false);

  const submit_login = (ev: SubmitEvent) => {
    ev.preventDefault();
    // The disabled button already stops clicks; Enter in a field must not start a second call.
    if (busy()) return;
    set_error(undefined);
    set_busy(true);
    const args: LoginArgs = { username: user(), password: password() };
    // A refusal is shown as its text; one without a text as the card's own words.
    const refusal = (rejection: unknown) =>
      typeof rejection === "string" ? rejection : translate_in(global_language(), "login.failed");
    const read_name: Reader<string> = (result) => ({ ok: true, value: signed_in_name(result, args.username) });
    void call("login", args, read_name, refusal).then((signed_in) => {
      if (signed_in.ok) props.on_signed_in(signed_in.value);
      else set_error(signed_in.error);
      set_busy(false);
    });
  };

  return (
    <form class="login" onSubmit={submit_login}>
      <h1>QUORVEL</h1>
      <p class="sub">{translate("login.subtitle")}</p>
      <input
        placeholder={translate("login.user")}
        autocomplete="username"
        value={user()}
        onInput={(ev) => set_user(ev.currentTarget.value)}
      />
      <input
        type="password"
        placeholder={translate("login.password")}
        autocomplete="current-password"
        value={password()}
        onInput={(ev) => set_password(ev.currentTarget.value)}
      />
      <Show when={error() !== undefined}>
        <p class="err">{error()}</p>
      </Show>
      <button type="submit" disabled={busy()}>
        {busy() ? "…" : translate("login.submit")}
      </button>
    </form>
  );
}
