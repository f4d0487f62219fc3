import { createEffect, createMemo, createSignal, Show, untrack } from "solid-js";
import { create_latest } from "../call/latest";
import { load_orders } from "./commands";
import type { OrdersContext } from "./context";
import { NewOrderForm } from "./NewOrderForm";
import { OrderDialog } from "./OrderDialog";
import { OrderList } from "./OrderList";
import type { Bestellung } from "./records";

/** The orders tab: the live or archived list, the new-order form and the detail dialog. */
export function OrdersScreen() {
  const [feedback, set_feedback] = createSignal("");
  // Setting the switch to the value it has still loads again.
  const [archiviert, set_archiviert] = createSignal(false, { equals: false });
  const [orders, set_orders] = createSignal<Bestellung[]>([]);
  const [new_order_open, set_new_order_open] = createSignal(false);
  const [selected_order, set_selected_order] = createSignal<number | undefined>(undefined);

  // Loads may overlap (Live, then Archiv at once): only the latest one started may write.
  const loads = create_latest();
  const load = (keep_message: boolean) => {
    const current = loads.start();
    void load_orders(archiviert()).then((read) => {
      if (!current()) return;
      if (read.ok) set_orders(read.value);
      else if (!keep_message) set_feedback(`Liste: ${read.error}`);
    });
  };
  createEffect(() => {
    archiviert();
    untrack(() => load(false));
  });

  const context: OrdersContext = { set_feedback, reload: (options) => load(options?.keep_message ?? false) };
  const shown_order = createMemo(() => {
    const id = selected_order();
    return id === undefined ? undefined : orders().find((o) => o.id === id);
  });
  const show_list = (archived: boolean) => {
    set_archiviert(archived);
    set_selected_order(undefined);
    set_new_order_open(false);
  };
  const sub_tab = (archived: boolean) => (archiviert() === archived ? "sub-tab active" : "sub-tab");

  return (
    <section class="view">
      <div class="viewhead">
        <p class="sigil">Bestellungen</p>
        <h2>Bestellungen</h2>
        <p class="lede">Internes Bestellwesen — gemeinsamer Datensatz mit Solvarin.</p>
      </div>
      <Show when={feedback() !== ""}>
        <p class="hint">{feedback()}</p>
      </Show>
      <nav class="sub-tabs">
        <button class={sub_tab(false)} onClick={() => show_list(false)}>
          Live
        </button>
        <button class={sub_tab(true)} onClick={() => show_list(true)}>
          Archiv
        </button>
        <button
          class="sub-tab"
          onClick={() => {
            set_new_order_open(true);
            set_selected_order(undefined);
          }}
        >
          + Neue Bestellung
        </button>
        <button class="sub-tab" onClick={() => load(false)}>
          ↻ Aktualisieren
        </button>
      </nav>
      <Show
        when={new_order_open()}
        fallback={<OrderList orders={orders()} select={(id) => set_selected_order(id)} />}
      >
        <NewOrderForm context={context} close={() => set_new_order_open(false)} />
      </Show>
      {/* Built anew from each reloaded order: what was typed in it and not sent is dropped. */}
      <Show when={shown_order()} keyed>
        {(order) => <OrderDialog order={order} context={context} close={() => set_selected_order(undefined)} />}
      </Show>
    </section>
  );
}
