import { describe, expect, test } from "vitest";
import { read_bestellungen, read_mut_resp, read_saved_path } from "../../src/bestellungen/records";

const order = (extra: object = {}) => ({
  id: 7,
  bestellnummer: "B-7",
  ersteller_name: "Anna",
  empfaenger_name: "Rita",
  lieferant: "L",
  status: "Offen",
  created_at: "2026-12-01",
  summe_einkauf_cents: -500,
  summe_verkauf_cents: 0,
  ...extra,
});

const without = (key: string) => {
  const o: Record<string, unknown> = order();
  delete o[key];
  return o;
};

describe("order reader", () => {
  test("fills the defaults and ignores what it does not read", () => {
    const read = read_bestellungen([order({ tracking: null, kontierungen: [1], ersteller_email: 5 })]);
    expect(read).toEqual({
      ok: true,
      value: [
        {
          ...order(),
          lieferanten_nr: undefined,
          tracking: undefined,
          lieferstatus: undefined,
          an_finance_gesendet_at: undefined,
          tracking_live: false,
          dokumente_vorhanden: false,
          archiviert: false,
          positionen: [],
        },
      ],
    });
  });

  test("reads lines, their sale price optional", () => {
    const line = { id: 1, artikel: "A", menge: 2, einkaufspreis_cents: 100, zeilensumme_einkauf_cents: 200 };
    const read = read_bestellungen([order({ positionen: [line, { ...line, id: 2, verkaufspreis_cents: 150 }] })]);
    expect(read.ok && read.value[0].positionen).toEqual([
      { id: 1, artikel: "A", menge: 2, einkaufspreis_cents: 100, verkaufspreis_cents: undefined },
      { id: 2, artikel: "A", menge: 2, einkaufspreis_cents: 100, verkaufspreis_cents: 150 },
    ]);
  });

  test.each([
    ["a list that is no array", { bestellungen: [] }, "invalid type: object, expected an array of orders"],
    ["an order that is no object", [[7]], "invalid type: an array, expected an order object"],
    ["a missing required text", [without("created_at")], "missing field `created_at`"],
    ["a missing amount", [without("summe_verkauf_cents")], "missing field `summe_verkauf_cents`"],
    ["a status that is no text", [order({ status: 1 })], "invalid type for `status`: number 1, expected a string"],
    ["an id with a fraction", [order({ id: 7.5 })], "invalid type for `id`: number 7.5, expected an integer"],
    ["an id beyond the safe integers", [order({ id: 2 ** 53 })], "invalid value for `id`: 9007199254740992 is beyond the safe integers"],
    ["an amount as text", [order({ summe_einkauf_cents: "5" })], 'invalid type for `summe_einkauf_cents`: string "5", expected an integer'],
    ["a flag given as null", [order({ archiviert: null })], "invalid type for `archiviert`: null, expected a boolean"],
    ["lines given as null", [order({ positionen: null })], "invalid type for `positionen`: null, expected an array"],
    ["a line without its purchase price", [order({ positionen: [{ id: 1, artikel: "A", menge: 1 }] })], "missing field `einkaufspreis_cents`"],
    ["a line id beyond the safe integers", [order({ positionen: [{ id: -(2 ** 60), artikel: "A", menge: 1, einkaufspreis_cents: 1 }] })], "invalid value for `id`: -1152921504606847000 is beyond the safe integers"],
    ["one bad order among good ones", [order(), order({ tracking: 5 })], "invalid type for `tracking`: number 5, expected a string or null"],
  ])("%s does not read", (_what, value, error) => {
    expect(read_bestellungen(value)).toEqual({ ok: false, error });
  });
});

describe("mutation reply reader", () => {
  test.each([
    [{ ok: true }, { ok: true, value: { ok: true, error: undefined } }],
    [{ ok: false, error: "x", bestellung: null }, { ok: true, value: { ok: false, error: "x" } }],
    [{ ok: false, error: null, bestellung: { anything: 1 } }, { ok: true, value: { ok: false, error: undefined } }],
    [{ error: "x" }, { ok: false, error: "missing field `ok`" }],
    [{ ok: 1 }, { ok: false, error: "invalid type for `ok`: number 1, expected a boolean" }],
    [{ ok: true, error: 3 }, { ok: false, error: "invalid type for `error`: number 3, expected a string or null" }],
    [null, { ok: false, error: "invalid type: null, expected struct MutResp" }],
  ])("%j reads as %j", (value, read) => {
    expect(read_mut_resp(value)).toEqual(read);
  });

  test("a saved path is a text", () => {
    expect(read_saved_path("/home/a/Downloads/x.pdf")).toEqual({ ok: true, value: "/home/a/Downloads/x.pdf" });
    expect(read_saved_path(null)).toEqual({ ok: false, error: "invalid type: null, expected a string" });
  });
});
