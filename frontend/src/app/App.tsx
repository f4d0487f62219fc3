import { createSignal, Show, untrack } from "solid-js";
import { create_language_cell, LanguageContext } from "../i18n/language";
import { LoginCard } from "../login/LoginCard";
import { DashboardFrame } from "./DashboardFrame";
import { initial_language } from "./initial_language";

/** The root view: the login card until someone signs in, the dashboard from then on. */
export function App() {
  const language = create_language_cell(initial_language());
  // An empty name is still a name: only "nobody signed in" shows the login card.
  const [signed_in_user, set_signed_in_user] = createSignal<string | undefined>(undefined, { equals: false });
  return (
    <LanguageContext.Provider value={language}>
      <main class="app">
        <Show when={signed_in_user() !== undefined} fallback={<LoginCard on_signed_in={set_signed_in_user} />}>
          <DashboardFrame user={untrack(signed_in_user) ?? ""} />
        </Show>
      </main>
    </LanguageContext.Provider>
  );
}
