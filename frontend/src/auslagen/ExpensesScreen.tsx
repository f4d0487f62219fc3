import { createEffect, createMemo, createSignal, For, on, Show, type Accessor, type Setter } from "solid-js";
import { invoke, rejection_text } from "../bridge";
import { amount_text, read_amount } from "./amount";
import { format_euro, month_name, month_title } from "./format";
import { create_latest } from "../call/latest";
import { picker_start, picker_year_of, picker_years } from "./picker";
import {
  read_history,
  read_open_month,
  read_path,
  read_submit,
  submit_outcome,
  type Beleg,
  type HistEntry,
  type Kontierung,
  type OpenMonth,
} from "./records";
import { create_save_queue, type SaveQueue } from "./save_queue";

// The expenses screen: the user's monthly expense reports at the accounting service. The overview
// lists the months and opens one; the month view shows its header fields, its receipts with their
// booking, the upload, the downloads and the submission. The screen's one message line is
// `feedback`; every reported outcome replaces it.

interface Month {
  jahr: number;
  monat: string;
}

/** What the views of the screen share. */
interface Screen {
  feedback: Setter<string>;
  select: (month: Month | undefined) => void;
  reload_history: () => void;
  saves: SaveQueue;
}

const MONTHS = ["01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"];
const SUBMIT_QUESTION = "Abrechnung wirklich absenden? Sie wird an die Finanzbuchhaltung gemailt und gesperrt.";

const error_text = (rejected: unknown) => rejection_text(rejected, "Fehler");

export function ExpensesScreen() {
  const [feedback, set_feedback] = createSignal("");
  const [history, set_history] = createSignal<HistEntry[]>([]);
  const [history_reload, set_history_reload] = createSignal(0);
  const [selected, set_selected] = createSignal<Month | undefined>(undefined);
  const history_loads = create_latest();
  const screen: Screen = {
    feedback: set_feedback,
    select: set_selected,
    reload_history: () => set_history_reload((n) => n + 1),
    saves: create_save_queue(),
  };

  createEffect(() => {
    history_reload();
    if (selected() !== undefined) return;
    const current = history_loads.start();
    invoke("auslagen_historie", {}).then(
      (result) => {
        if (!current()) return;
        const read = read_history(result);
        if (read.ok) set_history(read.value);
        else set_feedback(`Historie: ${read.error}`);
      },
      (rejected) => {
        if (current()) set_feedback(`Historie: ${error_text(rejected)}`);
      },
    );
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
      <Show when={selected()} keyed fallback={<Overview history={history} screen={screen} />}>
        {(month) => <MonthView month={month} screen={screen} />}
      </Show>
    </section>
  );
}

function Overview(props: { history: Accessor<HistEntry[]>; screen: Screen }) {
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
        <button type="button" class="mini add" onClick={() => props.screen.select({ jahr: year(), monat: monat() })}>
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
                onClick={() => props.screen.select({ jahr: entry.jahr, monat: entry.monat })}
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

function month_status_text(opened: OpenMonth): string {
  const state = opened.locked ? `eingereicht als ${opened.auslagen_nummer ?? ""} · gesperrt` : "Entwurf";
  return `${state} · Summe ${format_euro(opened.summe_euro)} · Empfänger ${opened.empfaenger}`;
}

function MonthView(props: { month: Month; screen: Screen }) {
  const month = props.month;
  const [opened, set_opened] = createSignal<OpenMonth | undefined>(undefined);
  const [month_reload, set_month_reload] = createSignal(0);
  const loads = create_latest();
  const reload = () => set_month_reload((n) => n + 1);

  createEffect(
    on(month_reload, () => {
      const current = loads.start();
      invoke("auslagen_open", { jahr: month.jahr, monat: month.monat }).then(
        (result) => {
          if (!current()) return;
          const read = read_open_month(result);
          if (read.ok) set_opened(read.value);
          else props.screen.feedback(`Öffnen: ${read.error}`);
        },
        (rejected) => {
          if (current()) props.screen.feedback(`Öffnen: ${error_text(rejected)}`);
        },
      );
    }),
  );

  return (
    <section class="facet wide">
      <div class="dns-neu">
        <button type="button" class="mini" onClick={() => props.screen.select(undefined)}>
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
        {(o) => <MonthContent month={month} opened={o} screen={props.screen} reload={reload} />}
      </Show>
    </section>
  );
}

function MonthContent(props: { month: Month; opened: OpenMonth; screen: Screen; reload: () => void }) {
  const { month, opened, screen } = props;
  const [abteilung, set_abteilung] = createSignal(opened.abteilung);
  const [position, set_position] = createSignal(opened.position);

  // Both fields travel together; saves of one month follow each other in order.
  const save_header = () => {
    const args = { jahr: month.jahr, monat: month.monat, abteilung: abteilung(), position: position() };
    screen.saves.save(`kopf ${month.jahr}-${month.monat}`, () =>
      invoke("auslagen_kopf", args).then(
        () => {},
        (rejected) => {
          screen.feedback(`Kopfdaten: ${error_text(rejected)}`);
        },
      ),
    );
  };

  const upload_files = (input: HTMLInputElement) => {
    for (const file of Array.from(input.files ?? [])) void upload_receipt(file);
    input.value = "";
  };

  const upload_receipt = async (file: File) => {
    let bytes: number[];
    try {
      bytes = Array.from(new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      screen.feedback(`Upload ${file.name}: Datei nicht lesbar (${error_text(e instanceof Error ? e.message : e)})`);
      return;
    }
    try {
      await invoke("auslagen_upload", {
        jahr: month.jahr,
        monat: month.monat,
        filename: file.name,
        contentType: file.type,
        bytes,
      });
      props.reload();
    } catch (rejected) {
      screen.feedback(`Upload ${file.name}: ${error_text(rejected)}`);
    }
  };

  const download_export = (fmt: "zip" | "xlsx") => {
    invoke("auslagen_download", { jahr: month.jahr, monat: month.monat, fmt }).then(
      (result) => {
        const path = read_path(result);
        screen.feedback(path.ok ? `Gespeichert: ${path.value}` : `Download: ${path.error}`);
      },
      (rejected) => screen.feedback(`Download: ${error_text(rejected)}`),
    );
  };

  const confirm_submit = () => {
    let confirmed = false;
    try {
      confirmed = window.confirm(SUBMIT_QUESTION);
    } catch {
      return;
    }
    if (!confirmed) return;
    invoke("auslagen_submit", { jahr: month.jahr, monat: month.monat }).then(
      (result) => {
        const read = read_submit(result);
        if (!read.ok) {
          screen.feedback(`Absenden: ${read.error}`);
          return;
        }
        const outcome = submit_outcome(read.value);
        screen.feedback(outcome.feedback);
        if (outcome.reload) {
          props.reload();
          screen.reload_history();
        }
      },
      (rejected) => screen.feedback(`Absenden: ${error_text(rejected)}`),
    );
  };

  return (
    <>
      <div style="display:flex;gap:.6rem;margin:.6rem 0">
        <input
          placeholder="Abteilung"
          value={abteilung()}
          disabled={opened.locked}
          onChange={(e) => {
            set_abteilung(e.currentTarget.value);
            save_header();
          }}
        />
        <input
          placeholder="Position"
          value={position()}
          disabled={opened.locked}
          onChange={(e) => {
            set_position(e.currentTarget.value);
            save_header();
          }}
        />
      </div>
      <Show when={!opened.locked}>
        <div class="dns-neu">
          <label style="cursor:pointer" class="mini add">
            + Belege hochladen
            <input
              style="display:none"
              type="file"
              multiple
              accept="application/pdf,image/*"
              onChange={(e) => upload_files(e.currentTarget)}
            />
          </label>
        </div>
      </Show>
      <table class="gitter">
        <thead>
          <tr>
            <th>Beleg</th>
            <th>Datum</th>
            <th>Lieferant</th>
            <th>Beschreibung</th>
            <th class="r">Sonstiges</th>
            <th class="r">Betrag</th>
            <th />
          </tr>
        </thead>
        <tbody>
          <For each={opened.belege}>
            {(beleg) => <ReceiptRow beleg={beleg} locked={opened.locked} screen={screen} reload={props.reload} />}
          </For>
        </tbody>
      </table>
      <div style="display:flex;gap:.8rem;align-items:center;margin-top:.9rem">
        <Show
          when={opened.locked}
          fallback={
            <button type="button" class="mini add" onClick={confirm_submit}>
              Abrechnung absenden
            </button>
          }
        >
          <span style="display:flex;gap:.8rem">
            <button type="button" class="mini" onClick={() => download_export("zip")}>
              ZIP (Belege)
            </button>
            <button type="button" class="mini" onClick={() => download_export("xlsx")}>
              Excel (Kontierung)
            </button>
          </span>
        </Show>
      </div>
    </>
  );
}

function ReceiptRow(props: { beleg: Beleg; locked: boolean; screen: Screen; reload: () => void }) {
  const { beleg, locked, screen } = props;
  const [booking, set_booking] = createSignal<Kontierung>({ ...beleg.kontierung });
  const incomplete = createMemo(() => {
    const k = booking();
    return k.belegdatum === "" || k.lieferant === "" || k.bezeichnung === "" || !(k.betrag_brutto > 0);
  });

  // Every change sends all five values; the saves of one receipt follow each other in order.
  const save_booking = (change: Partial<Kontierung>) => {
    const kontierung = { ...booking(), ...change };
    set_booking(kontierung);
    screen.saves.save(`beleg ${beleg.id}`, () =>
      invoke("auslagen_kontierung", { belegId: beleg.id, kontierung }).then(
        () => {},
        (rejected) => {
          screen.feedback(`Kontierung ${beleg.beleg_ref}: ${error_text(rejected)}`);
        },
      ),
    );
  };
  // An amount that cannot be read is not sent: the field shows the amount held again, and the
  // message line says which receipt and which field.
  const save_amount = (input: HTMLInputElement, field: "sonstiges" | "betrag_brutto", label: string) => {
    const amount = read_amount(input.value);
    if (amount === undefined) {
      screen.feedback(`Kontierung ${beleg.beleg_ref}: ${label} nicht lesbar (${input.value})`);
      input.value = amount_text(booking()[field]);
      return;
    }
    save_booking({ [field]: amount });
  };

  const download_receipt = () => {
    invoke("auslagen_beleg_download", { belegId: beleg.id }).then(
      (result) => {
        const path = read_path(result);
        screen.feedback(path.ok ? `Gespeichert: ${path.value}` : `Beleg: ${path.error}`);
      },
      (rejected) => screen.feedback(`Beleg: ${error_text(rejected)}`),
    );
  };

  const delete_receipt = () => {
    invoke("auslagen_delete", { belegId: beleg.id }).then(
      () => props.reload(),
      (rejected) => screen.feedback(`Löschen: ${error_text(rejected)}`),
    );
  };

  return (
    <tr class={incomplete() ? "prow" : ""}>
      <td>
        <b>{beleg.beleg_ref}</b>
        <div class="klein">
          <button type="button" class="linkbtn" title="Beleg herunterladen" onClick={download_receipt}>
            {beleg.filename}
          </button>
          {!beleg.kontiert && incomplete() ? " · unvollständig" : ""}
        </div>
      </td>
      <td>
        <input
          type="date"
          value={booking().belegdatum}
          disabled={locked}
          onChange={(e) => save_booking({ belegdatum: e.currentTarget.value })}
        />
      </td>
      <td>
        <input
          value={booking().lieferant}
          disabled={locked}
          onChange={(e) => save_booking({ lieferant: e.currentTarget.value })}
        />
      </td>
      <td>
        <input
          value={booking().bezeichnung}
          disabled={locked}
          onChange={(e) => save_booking({ bezeichnung: e.currentTarget.value })}
        />
      </td>
      <td class="r">
        <input
          class="r"
          inputmode="decimal"
          style="width:6rem"
          value={amount_text(booking().sonstiges)}
          disabled={locked}
          onChange={(e) => save_amount(e.currentTarget, "sonstiges", "Sonstiges")}
        />
      </td>
      <td class="r">
        <input
          class="r"
          inputmode="decimal"
          style="width:6rem"
          value={amount_text(booking().betrag_brutto)}
          disabled={locked}
          onChange={(e) => save_amount(e.currentTarget, "betrag_brutto", "Betrag")}
        />
      </td>
      <td>
        <Show when={!locked}>
          <button type="button" class="bdel" title="Beleg löschen" onClick={delete_receipt}>
            ✕
          </button>
        </Show>
      </td>
    </tr>
  );
}
