import { createMemo, createSignal, For, Show, type Accessor } from "solid-js";
import type { ExpensesContext } from "./context";
import { format_euro, month_name, month_title } from "./format";
import { picker_start, picker_year_of, picker_years } from "./picker";
import type { HistEntry } from "./records";

const MONTHS = ["01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"];

/** The month picker and the history of reports; a row or the picker opens a month. */
export function MonthOverview(props: { history: Accessor<HistEntry[]>; context: ExpensesContext }) {
  const today = picker_start(new Date());
  const [year, set_year] = createSignal(today.year);
  const [monat, set_monat] = createSignal(today.monat);
  const years = createMemo(() => picker_years(today.year, props.history()));
  return (
    <section class="facet wide">
      <div class="dns-neu">
        <select onChange={(e) => set_year(picker_year_of(e.currentTarget.value, today.year))}>
          <For each={years()}>
            {(y) => (
              <option value={String(y)} selected={year() === y}>
                {String(y)}
              </option>
            )}
          </For>
        </select>
        <select onChange={(e) => set_monat(e.currentTarget.value)}>
          <For each={MONTHS}>
            {(m) => (
              <option value={m} selected={monat() === m}>
                {month_name(m)}
              </option>
            )}
          </For>
        </select>
        <button type="button" class="mini add" onClick={() => props.context.select({ jahr: year(), monat: monat() })}>
          Monat öffnen
        </button>
      </div>
      <div class="btable">
        <div class="brow kopf">
          <span>Zeitraum</span>
          <span>Status</span>
          <span>Belege</span>
          <span>Summe</span>
          <span>Geändert</span>
        </div>
        <Show
          when={props.history().length > 0}
          fallback={<p class="hint">Noch keine Abrechnungen. Oben einen Monat öffnen.</p>}
        >
          <For each={props.history()}>
            {(entry) => (
              <div
                class="brow"
                style="cursor:pointer"
                onClick={() => props.context.select({ jahr: entry.jahr, monat: entry.monat })}
              >
                <span>{month_title(entry.jahr, entry.monat)}</span>
                <span>
                  {entry.status === "gesendet" ? (
                    <span class="chip block on">eingereicht</span>
                  ) : (
                    <span class="chip block">Entwurf</span>
                  )}
                </span>
                <span>{String(entry.beleg_count)}</span>
                <span>{format_euro(entry.summe_euro)}</span>
                <span class="klein">{entry.updated_at}</span>
              </div>
            )}
          </For>
        </Show>
      </div>
    </section>
  );
}
