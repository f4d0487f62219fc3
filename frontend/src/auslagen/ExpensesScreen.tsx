import { createEffect, createSignal, Show } from "solid-js";
import { create_latest } from "../call/latest";
import { load_history } from "./commands";
import type { ExpensesContext } from "./context";
import { MonthOverview } from "./MonthOverview";
import { MonthView } from "./MonthView";
import type { HistEntry, Month } from "./records";
import { create_save_queue } from "./save_queue";

// The expenses screen: the user's monthly expense reports at the accounting service. The overview
// lists the months and opens one; the month view shows its header fields, its receipts with their
// booking, the upload, the downloads and the submission. The screen's one message line is
// `feedback`; every reported outcome replaces it.

export function ExpensesScreen() {
  const [feedback, set_feedback] = createSignal("");
  const [history, set_history] = createSignal<HistEntry[]>([]);
  const [history_reload, set_history_reload] = createSignal(0);
  const [selected, set_selected] = createSignal<Month | undefined>(undefined);
  const history_loads = create_latest();
  const context: ExpensesContext = {
    feedback: set_feedback,
    select: set_selected,
    reload_history: () => set_history_reload((n) => n + 1),
    saves: create_save_queue(),
  };

  createEffect(() => {
    history_reload();
    if (selected() !== undefined) return;
    const current = history_loads.start();
    void load_history().then((read) => {
      if (!current()) return;
      if (read.ok) set_history(read.value);
      else set_feedback(`Historie: ${read.error}`);
    });
  });

  return (
    <section class="view">
      <div class="viewhead">
        <p class="sigil">Auslagen</p>
        <h2>Auslagen</h2>
        <p class="lede">Monatliche Auslagenabrechnung — Belege hochladen, kontieren, absenden. Läuft über Solvarin.</p>
      </div>
      <Show when={feedback() !== ""}>
        <p class="hint">{feedback()}</p>
      </Show>
      <Show when={selected()} keyed fallback={<MonthOverview history={history} context={context} />}>
        {(month) => <MonthView month={month} context={context} />}
      </Show>
    </section>
  );
}
