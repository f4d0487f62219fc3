import { createMemo, createSignal, Show } from "solid-js";
import { amount_text, read_amount } from "./amount";
import { delete_receipt, download_receipt, save_booking } from "./commands";
import type { ExpensesContext } from "./context";
import type { Beleg, Kontierung } from "./records";

/** One receipt of a month: its file, its booking as fields, and its deletion while not locked. */
export function ReceiptRow(props: { beleg: Beleg; locked: boolean; context: ExpensesContext; reload: () => void }) {
  const { beleg, locked, context } = props;
  const [booking, set_booking] = createSignal<Kontierung>({ ...beleg.kontierung });
  const incomplete = createMemo(() => {
    const k = booking();
    return k.belegdatum === "" || k.lieferant === "" || k.bezeichnung === "" || !(k.betrag_brutto > 0);
  });

  // Every change sends all five values; the saves of one receipt follow each other in order.
  const change_booking = (change: Partial<Kontierung>) => {
    const kontierung = { ...booking(), ...change };
    set_booking(kontierung);
    context.saves.save(`beleg ${beleg.id}`, () =>
      save_booking(beleg.id, kontierung).then((saved) => {
        if (!saved.ok) context.feedback(`Kontierung ${beleg.beleg_ref}: ${saved.error}`);
      }),
    );
  };
  // An amount that cannot be read is not sent: the field shows the amount held again, and the
  // message line says which receipt and which field.
  const change_amount = (input: HTMLInputElement, field: "sonstiges" | "betrag_brutto", label: string) => {
    const amount = read_amount(input.value);
    if (amount === undefined) {
      context.feedback(`Kontierung ${beleg.beleg_ref}: ${label} nicht lesbar (${input.value})`);
      input.value = amount_text(booking()[field]);
      return;
    }
    change_booking({ [field]: amount });
  };

  const download = () => {
    void download_receipt(beleg.id).then((path) =>
      context.feedback(path.ok ? `Gespeichert: ${path.value}` : `Beleg: ${path.error}`),
    );
  };

  const remove = () => {
    void delete_receipt(beleg.id).then((deleted) => {
      if (deleted.ok) props.reload();
      else context.feedback(`Löschen: ${deleted.error}`);
    });
  };

  return (
    <tr class={incomplete() ? "prow" : ""}>
      <td>
        <b>{beleg.beleg_ref}</b>
        <div class="klein">
          <button type="button" class="linkbtn" title="Beleg herunterladen" onClick={download}>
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
          onChange={(e) => change_booking({ belegdatum: e.currentTarget.value })}
        />
      </td>
      <td>
        <input
          value={booking().lieferant}
          disabled={locked}
          onChange={(e) => change_booking({ lieferant: e.currentTarget.value })}
        />
      </td>
      <td>
        <input
          value={booking().bezeichnung}
          disabled={locked}
          onChange={(e) => change_booking({ bezeichnung: e.currentTarget.value })}
        />
      </td>
      <td class="r">
        <input
          class="r"
          inputmode="decimal"
          style="width:6rem"
          value={amount_text(booking().sonstiges)}
          disabled={locked}
          onChange={(e) => change_amount(e.currentTarget, "sonstiges", "Sonstiges")}
        />
      </td>
      <td class="r">
        <input
          class="r"
          inputmode="decimal"
          style="width:6rem"
          value={amount_text(booking().betrag_brutto)}
          disabled={locked}
          onChange={(e) => change_amount(e.currentTarget, "betrag_brutto", "Betrag")}
        />
      </td>
      <td>
        <Show when={!locked}>
          <button type="button" class="bdel" title="Beleg löschen" onClick={remove}>
            ✕
          </button>
        </Show>
      </td>
    </tr>
  );
}
