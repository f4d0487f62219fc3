import { createEffect, createSignal, on, Show } from "solid-js";
import { create_latest } from "../call/latest";
import { open_month } from "./commands";
import type { ExpensesContext } from "./context";
import { format_euro, month_title } from "./format";
import { MonthContent } from "./MonthContent";
import type { Month, OpenMonth } from "./records";

function month_status_text(opened: OpenMonth): string {
  const state = opened.locked ? `eingereicht als ${opened.auslagen_nummer ?? ""} · gesperrt` : "Entwurf";
  return `${state} · Summe ${format_euro(opened.summe_euro)} · Empfänger ${opened.empfaenger}`;
}

/** One month: its title and state, and once opened its content; reloads on request. */
export function MonthView(props: { month: Month; context: ExpensesContext }) {
  const month = props.month;
  const [opened, set_opened] = createSignal<OpenMonth | undefined>(undefined);
  const [month_reload, set_month_reload] = createSignal(0);
  const loads = create_latest();
  const reload = () => set_month_reload((n) => n + 1);

  createEffect(
    on(month_reload, () => {
      const current = loads.start();
      void open_month(month).then((read) => {
        if (!current()) return;
        if (read.ok) set_opened(read.value);
        else props.context.feedback(`Öffnen: ${read.error}`);
      });
    }),
  );

  return (
    <section class="facet wide">
      <div class="dns-neu">
        <button type="button" class="mini" onClick={() => props.context.select(undefined)}>
          ← Übersicht
        </button>
        <b style="margin-left:.6rem">{month_title(month.jahr, month.monat)}</b>
        <Show when={opened()}>
          {(o) => (
            <span class="klein" style="margin-left:.8rem">
              {month_status_text(o())}
            </span>
          )}
        </Show>
      </div>
      <Show when={opened()} keyed>
        {(o) => <MonthContent month={month} opened={o} context={props.context} reload={reload} />}
      </Show>
    </section>
  );
}
