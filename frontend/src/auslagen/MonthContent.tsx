import { createSignal, For, Show } from "solid-js";
import { error_text } from "../call/call";
import { download_report, save_header, submit_month, upload_receipt } from "./commands";
import type { ExpensesContext } from "./context";
import { ReceiptRow } from "./ReceiptRow";
import { submit_outcome, type Month, type OpenMonth } from "./records";

const SUBMIT_QUESTION = "Abrechnung wirklich absenden? Sie wird an die Finanzbuchhaltung gemailt und gesperrt.";

/**
 * An opened month: the header fields, the upload, the receipts, and the submission or, once the
 * month is locked, the downloads. Built anew from each load of the month.
 */
export function MonthContent(props: { month: Month; opened: OpenMonth; context: ExpensesContext; reload: () => void }) {
  const { month, opened, context } = props;
  const [abteilung, set_abteilung] = createSignal(opened.abteilung);
  const [position, set_position] = createSignal(opened.position);

  // Both fields travel together; saves of one month follow each other in order.
  const save_header_fields = () => {
    const [sent_abteilung, sent_position] = [abteilung(), position()];
    context.saves.save(`kopf ${month.jahr}-${month.monat}`, () =>
      save_header(month, sent_abteilung, sent_position).then((saved) => {
        if (!saved.ok) context.feedback(`Kopfdaten: ${saved.error}`);
      }),
    );
  };

  const upload_files = (input: HTMLInputElement) => {
    for (const file of Array.from(input.files ?? [])) void upload_file(file);
    input.value = "";
  };

  const upload_file = async (file: File) => {
    let bytes: number[];
    try {
      bytes = Array.from(new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      context.feedback(`Upload ${file.name}: Datei nicht lesbar (${error_text(e instanceof Error ? e.message : e)})`);
      return;
    }
    const uploaded = await upload_receipt(month, file.name, file.type, bytes);
    if (uploaded.ok) props.reload();
    else context.feedback(`Upload ${file.name}: ${uploaded.error}`);
  };

  const download_export = (fmt: "zip" | "xlsx") => {
    void download_report(month, fmt).then((path) =>
      context.feedback(path.ok ? `Gespeichert: ${path.value}` : `Download: ${path.error}`),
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
    void submit_month(month).then((read) => {
      if (!read.ok) {
        context.feedback(`Absenden: ${read.error}`);
        return;
      }
      const outcome = submit_outcome(read.value);
      context.feedback(outcome.feedback);
      if (outcome.reload) {
        props.reload();
        context.reload_history();
      }
    });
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
            save_header_fields();
          }}
        />
        <input
          placeholder="Position"
          value={position()}
          disabled={opened.locked}
          onChange={(e) => {
            set_position(e.currentTarget.value);
            save_header_fields();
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
            {(beleg) => <ReceiptRow beleg={beleg} locked={opened.locked} context={context} reload={props.reload} />}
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
