import { For, onMount, Show } from "solid-js";
import type { Read } from "../call/read";
import { run_order_mutation, save_document } from "./commands";
import type { OrdersContext } from "./context";
import { default_sale_price, format_euro } from "./money";
import type { Bestellung, MutResp } from "./records";

export const STATUSES = ["Offen", "Bestellt", "Geliefert", "Storniert"] as const;

/** Asks the user; a confirmation dialog that cannot be shown counts as no. */
function confirmed(question: string): boolean {
  try {
    return window.confirm(question);
  } catch {
    return false;
  }
}

/**
 * One order in full with every action on it. Built anew from each reloaded order, so the typed
 * tracking number and sale prices start again from the order's values.
 */
export function OrderDialog(props: { order: Bestellung; context: OrdersContext; close: () => void }) {
  const order = props.order;
  const { set_feedback, reload } = props.context;
  const editable = order.status === "Offen" && order.an_finance_gesendet_at === undefined;
  const already_sent = order.an_finance_gesendet_at !== undefined;
  let tracking_input = order.tracking ?? "";
  const sale_prices = order.positionen.map((p) => ({
    id: p.id,
    text: default_sale_price(p.einkaufspreis_cents, p.verkaufspreis_cents),
  }));

  let status_select!: HTMLSelectElement;
  // The select shows the order's saved status; an unknown one selects no option, so that every
  // option stays a change.
  const show_saved_status = () => {
    status_select.selectedIndex = STATUSES.indexOf(order.status as (typeof STATUSES)[number]);
  };
  onMount(show_saved_status);

  const mutate = (cmd: string, args: object, report: (outcome: Read<MutResp>) => void) => {
    void run_order_mutation(cmd, { id: order.id, ...args }).then(report);
  };
  /** Shows a failure's or refusal's text alone; tells whether the service did what was asked. */
  const done = (outcome: Read<MutResp>): boolean => {
    if (!outcome.ok) set_feedback(outcome.error);
    else if (!outcome.value.ok) set_feedback(outcome.value.error ?? "");
    return outcome.ok && outcome.value.ok;
  };
  const failure_or = (on_ok: () => void) => (outcome: Read<MutResp>) => {
    if (done(outcome)) on_ok();
  };

  // A change that failed may have been made all the same (only its answer lost): the select shows
  // the saved status until the reload shows the one the service holds. Should that reload fail
  // too, the saved status stays, and so does the change's text, which matters more than the list's.
  const change_status = (status: string) =>
    mutate("bestellungen_status", { status }, (outcome) => {
      if (done(outcome)) reload();
      else {
        show_saved_status();
        reload({ keep_message: true });
      }
    });
  const save_tracking = () =>
    mutate(
      "bestellungen_field",
      { field: "tracking", value: tracking_input },
      failure_or(() => {
        set_feedback("Tracking gespeichert.");
        reload();
      }),
    );
  // A refresh that was answered, a line deletion and archiving reload whatever the answer, so
  // that the dialog shows what the service holds after a refusal too.
  const refresh_tracking = () =>
    mutate("bestellungen_tracking_refresh", {}, (outcome) => {
      done(outcome);
      if (outcome.ok) reload();
    });
  const delete_line = (posId: number) =>
    mutate("bestellungen_position_delete", { posId }, (outcome) => {
      done(outcome);
      reload();
    });
  const archive = () =>
    mutate("bestellungen_archive", { archiviert: !order.archiviert }, (outcome) => {
      done(outcome);
      reload();
    });
  const submit = () => {
    const question = already_sent
      ? "Bereits gesendet — wirklich erneut senden?"
      : "Bestellung einsenden (an Finance mailen)?";
    if (!confirmed(question)) return;
    mutate("bestellungen_einsenden", { verkaufspreise: sale_prices.map((p) => p.text) }, (outcome) => {
      if (!outcome.ok) set_feedback(outcome.error);
      else if (!outcome.value.ok) set_feedback(`Nicht eingesendet: ${outcome.value.error ?? ""}`);
      else {
        set_feedback("Eingesendet.");
        reload();
      }
    });
  };
  const download = (art: string) => {
    void save_document(order.id, art).then((path) =>
      set_feedback(path.ok ? `Gespeichert: ${path.value}` : `Download: ${path.error}`),
    );
  };

  return (
    <div class="modal-schirm" onClick={() => props.close()}>
      <div class="modal-blatt" onClick={(ev) => ev.stopPropagation()}>
        <button class="modal-zu" type="button" onClick={() => props.close()}>
          ✕
        </button>
        <section class="facet wide">
          <div class="dns-neu">
            <button class="mini" onClick={() => props.close()}>
              ← Liste
            </button>
            <b style="margin-left:.6rem">{order.bestellnummer}</b>
            <span style="margin-left:.6rem" class="klein">
              {`${order.empfaenger_name} · Lieferant ${order.lieferant} · von ${order.ersteller_name}`}
            </span>
          </div>
          <div style="display:flex;gap:1rem;align-items:center;flex-wrap:wrap;margin:.5rem 0">
            <label class="klein">
              Status{" "}
              <select
                ref={status_select}
                onChange={(ev) => change_status(ev.currentTarget.value)}
              >
                <For each={STATUSES}>
                  {(status) => (
                    <option value={status} selected={status === order.status}>
                      {status}
                    </option>
                  )}
                </For>
              </select>
            </label>
            <span class="klein">{`EK ${format_euro(order.summe_einkauf_cents)} · VK ${format_euro(order.summe_verkauf_cents)}`}</span>
            <Show when={order.lieferanten_nr !== undefined && order.lieferanten_nr !== ""}>
              <span class="klein">{`Lieferanten-Nr. ${order.lieferanten_nr}`}</span>
            </Show>
            <Show when={order.lieferstatus !== undefined}>
              <span class="chip block on">{order.lieferstatus}</span>
            </Show>
            <Show when={already_sent}>
              <span class="chip">{`an Finance: ${order.an_finance_gesendet_at}`}</span>
            </Show>
          </div>
          <div style="display:flex;gap:.5rem;align-items:center;margin:.3rem 0">
            <input placeholder="Tracking-Nr." value={tracking_input} onInput={(ev) => (tracking_input = ev.currentTarget.value)} />
            <button class="mini" onClick={save_tracking}>
              Speichern
            </button>
            <Show when={order.tracking_live}>
              <button class="mini" onClick={refresh_tracking}>
                ↻ Status
              </button>
            </Show>
          </div>
          <table class="gitter">
            <thead>
              <tr>
                <th>Artikel</th>
                <th class="r">Menge</th>
                <th class="r">EK</th>
                <th class="r">VK</th>
                <Show when={editable}>
                  <th />
                </Show>
              </tr>
            </thead>
            <tbody>
              <For each={order.positionen}>
                {(line) => (
                  <tr>
                    <td>{line.artikel}</td>
                    <td class="r">{String(line.menge)}</td>
                    <td class="r">{format_euro(line.einkaufspreis_cents)}</td>
                    <td class="r">{line.verkaufspreis_cents === undefined ? "—" : format_euro(line.verkaufspreis_cents)}</td>
                    <Show when={editable}>
                      <td>
                        <button class="bdel" title="Position löschen" onClick={() => delete_line(line.id)}>
                          ✕
                        </button>
                      </td>
                    </Show>
                  </tr>
                )}
              </For>
            </tbody>
          </table>
          <div style="display:flex;gap:.8rem;flex-wrap:wrap;margin-top:.9rem;align-items:flex-start">
            <div style="display:flex;flex-direction:column;gap:.3rem">
              <span class="klein">Einsenden — VK je Position:</span>
              <div style="display:flex;gap:.4rem;flex-wrap:wrap">
                <For each={sale_prices}>
                  {(entry) => (
                    <input
                      style="width:6rem"
                      placeholder="VK"
                      value={entry.text}
                      onInput={(ev) => (entry.text = ev.currentTarget.value)}
                    />
                  )}
                </For>
              </div>
              <button class="mini add" onClick={submit}>
                {already_sent ? "Erneut einsenden" : "Einsenden (an Finance)"}
              </button>
            </div>
            <Show when={order.dokumente_vorhanden}>
              <div style="display:flex;gap:.5rem">
                <button class="mini" onClick={() => download("xlsx")}>
                  Excel
                </button>
                <button class="mini" onClick={() => download("pdf")}>
                  PDF
                </button>
                <button class="mini" onClick={() => download("beiblatt")}>
                  Beiblatt
                </button>
              </div>
            </Show>
            <button style="margin-left:auto" class="mini" onClick={archive}>
              {order.archiviert ? "Reaktivieren" : "Archivieren"}
            </button>
          </div>
        </section>
      </div>
    </div>
  );
}

