import { For, Show } from "solid-js";
import { format_euro } from "./money";
import type { Bestellung } from "./records";

/** The table of orders; a click on a row opens that order. */
export function OrderList(props: { orders: Bestellung[]; select: (id: number) => void }) {
  return (
    <section class="facet wide">
      <table class="gitter">
        <thead>
          <tr>
            <th>Nr.</th>
            <th>Empfänger</th>
            <th>Lieferant</th>
            <th>Status</th>
            <th class="r">EK</th>
            <th>Erstellt</th>
          </tr>
        </thead>
        <tbody>
          <Show
            when={props.orders.length > 0}
            fallback={
              <tr>
                <td colspan="6">
                  <span class="hint">Keine Bestellungen.</span>
                </td>
              </tr>
            }
          >
            <For each={props.orders}>
              {(order) => (
                <tr class="prow" onClick={() => props.select(order.id)}>
                  <td>
                    <b>{order.bestellnummer}</b>
                  </td>
                  <td>{order.empfaenger_name}</td>
                  <td>{order.lieferant}</td>
                  <td>
                    <span class={order.status === "Offen" ? "chip block on" : "chip block"}>{order.status}</span>
                  </td>
                  <td class="r">{format_euro(order.summe_einkauf_cents)}</td>
                  <td class="klein">{order.created_at}</td>
                </tr>
              )}
            </For>
          </Show>
        </tbody>
      </table>
    </section>
  );
}
