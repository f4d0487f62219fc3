import { createMemo, onCleanup, type JSX } from "solid-js";
import { format_euro } from "./money";
import type { Bestellung } from "./records";

/** The table of orders; a click on a row opens that order. */
export function OrderList(props: { orders: Bestellung[]; select: (id: number) => void }) {
  const select = (id: number) => props.select(id);
  let table: HTMLTableElement | undefined;
  // A list is loaded whole, as new order objects, so every row is new: each list gets a body of
  // its own, built apart from the page and put in place of the old one in one step. Row by row,
  // a long list cost the page more in single replacements than in building the rows.
  const body = createMemo(() => {
    const rows = order_rows(props.orders, select);
    const stop = draw_in_stages(rows as HTMLTableSectionElement, table);
    onCleanup(stop);
    return rows;
  });
  return (
    <section class="facet wide">
      <table class="gitter" ref={table}>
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

// How tall a drawn row is at least, and how much room a row not drawn yet takes: the style sheet
// gives a row out of view that room (2.5rem) until it is first drawn.
const ROW_MIN_PX = 36;
const ROW_ROOM_REM = 2.5;
const ROWS_PER_FRAME = 100;

/**
 * Draws a long list in stages. Every row is in the document at once, but only as many as can
 * fill the window take part in the first frame; the others are left out of it and drawn a batch
 * per frame after it. (The engine works out the style of every row it is given, in view or not:
 * for 500 rows that costs more than drawing the whole first screen.) The body keeps the room of
 * the rows left out, so the page's height and scroll position stay as they will be. Answers the
 * function that stops the stages (a newer list, or the list closed).
 */
function draw_in_stages(body: HTMLTableSectionElement, table: HTMLTableElement | undefined): () => void {
  const top = table?.isConnected ? Math.min(table.getBoundingClientRect().top, 0) : 0;
  const first = Math.ceil((window.innerHeight - top) / ROW_MIN_PX) + 5;
  const rows = [...body.rows];
  if (rows.length <= first) return () => {};
  // Set and removed as attribute texts: the engine keeps an emptied style="" on an element whose
  // inline style was changed property by property.
  for (let i = first; i < rows.length; i++) rows[i].setAttribute("style", "display:none");
  let shown = first;
  let stopped = false;

  const keep_room = () => {
    const left = rows.length - shown;
    if (left > 0) body.setAttribute("style", `padding-bottom:${left * ROW_ROOM_REM}rem`);
    else body.removeAttribute("style");
  };
  // After the frame that drew the rows before (a frame's callbacks run before its drawing).
  const after_next_frame = (then: () => void) => requestAnimationFrame(() => setTimeout(then, 0));
  const stage = () => {
    if (stopped) return;
    const end = Math.min(shown + ROWS_PER_FRAME, rows.length);
    for (; shown < end; shown++) rows[shown].removeAttribute("style");
    keep_room();
    if (shown < rows.length) after_next_frame(stage);
  };
  keep_room();
  after_next_frame(stage);
  return () => {
    stopped = true;
  };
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
