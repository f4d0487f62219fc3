import { createSignal, For } from "solid-js";
import { parse_menge, run_order_mutation } from "./commands";
import type { OrdersContext } from "./context";

/** One line of the form, its texts as typed. */
interface NewPositionRow {
  key: number;
  artikel: string;
  menge: string;
  einkaufspreis: string;
}

/** A line of a new order as `bestellungen_create` takes it. */
export interface NewPosition {
  artikel: string;
  menge: number;
  einkaufspreis: string;
}

/** The lines to send: every row with an article, in row order, its texts untrimmed. */
export function collect_positions(rows: readonly NewPositionRow[]): NewPosition[] {
  return rows
    .filter((row) => row.artikel.trim() !== "")
    .map((row) => ({ artikel: row.artikel, menge: parse_menge(row.menge), einkaufspreis: row.einkaufspreis }));
}

const empty_row = (key: number): NewPositionRow => ({ key, artikel: "", menge: "1", einkaufspreis: "" });

/** The new-order form; its state lives as long as the form is shown. */
export function NewOrderForm(props: { context: OrdersContext; close: () => void }) {
  let recipient = "";
  let supplier = "";
  // Row objects keep their identity, so typing never rebuilds a row.
  const [rows, set_rows] = createSignal<NewPositionRow[]>([empty_row(0)]);
  let next_row_key = 1;

  // An order is created in the data shared with finance: a second click while the first is on
  // its way would create it twice, so the button rests until the answer is in.
  const [creating, set_creating] = createSignal(false);

  const create_order = () => {
    if (creating()) return;
    const positionen = collect_positions(rows());
    if (recipient.trim() === "" || positionen.length === 0) {
      props.context.set_feedback("Empfänger und mindestens eine Position nötig.");
      return;
    }
    const args = { empfaengerName: recipient, lieferant: supplier, positionen };
    set_creating(true);
    void run_order_mutation("bestellungen_create", args).then((outcome) => {
      set_creating(false);
      if (!outcome.ok) props.context.set_feedback(`Anlegen: ${outcome.error}`);
      else if (!outcome.value.ok) props.context.set_feedback(`Nicht angelegt: ${outcome.value.error ?? ""}`);
      else {
        props.context.set_feedback("Bestellung angelegt.");
        props.close();
        props.context.reload();
      }
    });
  };

  return (
    <section class="facet wide">
      <div class="dns-neu">
        <button class="mini" onClick={() => props.close()}>
          ← Zurück
        </button>
        <b style="margin-left:.6rem">Neue Bestellung</b>
      </div>
      <div style="display:flex;gap:.6rem;margin:.6rem 0;flex-wrap:wrap">
        <input placeholder="Empfänger (Name)" onInput={(ev) => (recipient = ev.currentTarget.value)} />
        <input placeholder="Lieferant" onInput={(ev) => (supplier = ev.currentTarget.value)} />
      </div>
      <table class="gitter">
        <thead>
          <tr>
            <th>Artikel</th>
            <th>Menge</th>
            <th>EK (€)</th>
          </tr>
        </thead>
        <tbody>
          <For each={rows()}>
            {(row) => (
              <tr>
                <td>
                  <input value={row.artikel} onInput={(ev) => (row.artikel = ev.currentTarget.value)} />
                </td>
                <td>
                  <input
                    style="width:5rem"
                    type="number"
                    step="1"
                    value={row.menge}
                    onInput={(ev) => (row.menge = ev.currentTarget.value)}
                  />
                </td>
                <td>
                  <input
                    style="width:7rem"
                    placeholder="0,00"
                    value={row.einkaufspreis}
                    onInput={(ev) => (row.einkaufspreis = ev.currentTarget.value)}
                  />
                </td>
                <td class="klein">#{row.key}</td>
              </tr>
            )}
          </For>
        </tbody>
      </table>
      <div style="display:flex;gap:.8rem;margin-top:.8rem">
        <button class="mini" onClick={() => set_rows([...rows(), empty_row(next_row_key++)])}>
          + Position
        </button>
        <button class="mini add" disabled={creating()} onClick={create_order}>
          Bestellung anlegen
        </button>
      </div>
    </section>
  );
}
