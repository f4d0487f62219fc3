import { createMemo, type JSX } from "solid-js";
import { format_euro } from "./money";
import type { Bestellung } from "./records";

/** The table of orders; a click on a row opens that order. */
export function OrderList(props: { orders: Bestellung[]; select: (id: number) => void }) {
  const select = (id: number) => props.select(id);
  // A list is loaded whole, as new order objects, so every row is new: each list gets a body of
  // its own, built apart from the page and put in place of the old one in one step. Row by row,
  // a long list cost the page more in single replacements than in building the rows.
  const body = createMemo(() => order_rows(props.orders, select));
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
        {body()}
      </table>
    </section>
  );
}

// The rows show plain values read once: nothing in them sets up a reactive computation.
function order_rows(orders: Bestellung[], select: (id: number) => void): JSX.Element {
  if (orders.length === 0) {
    return (
      <tbody>
        <tr>
          <td colspan="6">
            <span class="hint">Keine Bestellungen.</span>
          </td>
        </tr>
      </tbody>
    );
  }
  return <tbody>{orders.map((order) => order_row(order, select))}</tbody>;
}

function order_row(order: Bestellung, select: (id: number) => void): JSX.Element {
  const { id, bestellnummer, empfaenger_name, lieferant, status, created_at } = order;
  const chip = status === "Offen" ? "chip block on" : "chip block";
  const einkauf = format_euro(order.summe_einkauf_cents);
  return (
    <tr class="prow" onClick={() => select(id)}>
      <td>
        <b>{bestellnummer}</b>
      </td>
      <td>{empfaenger_name}</td>
      <td>{lieferant}</td>
      <td>
        <span class={chip}>{status}</span>
      </td>
      <td class="r">{einkauf}</td>
      <td class="klein">{created_at}</td>
    </tr>
  );
}
