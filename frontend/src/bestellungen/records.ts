// The page's strict readers of what the order commands answer. A value that lacks a required
// member, or holds one of the wrong type, does not read: the reader answers its error text instead.
// Integers must be safe JavaScript integers, so that no id is ever rounded onto another order's.
import {
  is_boolean,
  is_fields,
  is_list,
  is_text,
  optional,
  or_default,
  reader,
  required,
  safe_integer,
  type_wording,
  whole,
  type Fields,
  type Kind,
  type Reader,
} from "../call/read";

export interface Position {
  id: number;
  artikel: string;
  menge: number;
  einkaufspreis_cents: number;
  verkaufspreis_cents: number | undefined;
}

export interface Bestellung {
  id: number;
  bestellnummer: string;
  ersteller_name: string;
  empfaenger_name: string;
  lieferant: string;
  status: string;
  created_at: string;
  summe_einkauf_cents: number;
  summe_verkauf_cents: number;
  lieferanten_nr: string | undefined;
  tracking: string | undefined;
  lieferstatus: string | undefined;
  an_finance_gesendet_at: string | undefined;
  tracking_live: boolean;
  dokumente_vorhanden: boolean;
  archiviert: boolean;
  positionen: Position[];
}

export interface MutResp {
  ok: boolean;
  error: string | undefined;
}

const TEXT: Kind<string> = { expected: "a string", is: is_text };
const OPTIONAL_TEXT: Kind<string> = { expected: "a string or null", is: is_text };
const INTEGER = safe_integer("an integer");
const FLAG: Kind<boolean> = { expected: "a boolean", is: is_boolean };
const LINES: Kind<unknown[]> = { expected: "an array", is: is_list };
const object = (expected: string): Kind<Fields> => ({ expected, is: is_fields });

function position(value: unknown): Position {
  const o = whole(value, object("a position object"));
  return {
    id: required(o, "id", INTEGER),
    artikel: required(o, "artikel", TEXT),
    menge: required(o, "menge", INTEGER),
    einkaufspreis_cents: required(o, "einkaufspreis_cents", INTEGER),
    verkaufspreis_cents: optional(o, "verkaufspreis_cents", INTEGER),
  };
}

function bestellung(value: unknown): Bestellung {
  const o = whole(value, object("an order object"));
  const lines = or_default(o, "positionen", LINES, []);
  return {
    id: required(o, "id", INTEGER),
    bestellnummer: required(o, "bestellnummer", TEXT),
    ersteller_name: required(o, "ersteller_name", TEXT),
    empfaenger_name: required(o, "empfaenger_name", TEXT),
    lieferant: required(o, "lieferant", TEXT),
    status: required(o, "status", TEXT),
    created_at: required(o, "created_at", TEXT),
    summe_einkauf_cents: required(o, "summe_einkauf_cents", INTEGER),
    summe_verkauf_cents: required(o, "summe_verkauf_cents", INTEGER),
    lieferanten_nr: optional(o, "lieferanten_nr", OPTIONAL_TEXT),
    tracking: optional(o, "tracking", OPTIONAL_TEXT),
    lieferstatus: optional(o, "lieferstatus", OPTIONAL_TEXT),
    an_finance_gesendet_at: optional(o, "an_finance_gesendet_at", OPTIONAL_TEXT),
    tracking_live: or_default(o, "tracking_live", FLAG, false),
    dokumente_vorhanden: or_default(o, "dokumente_vorhanden", FLAG, false),
    archiviert: or_default(o, "archiviert", FLAG, false),
    positionen: lines.map(position),
  };
}

/** The answer of `bestellungen_list`: an array of orders, all of which must read. */
export const read_bestellungen: Reader<Bestellung[]> = reader(type_wording, (value) =>
  whole(value, { expected: "an array of orders", is: is_list }).map(bestellung),
);

/** The answer of an order mutation; only `ok` and `error` are read. */
export const read_mut_resp: Reader<MutResp> = reader(type_wording, (value) => {
  const o = whole(value, object("struct MutResp"));
  return { ok: required(o, "ok", FLAG), error: optional(o, "error", OPTIONAL_TEXT) };
});

/** The answer of `bestellungen_dokument`: the saved file's path. */
export const read_saved_path: Reader<string> = reader(type_wording, (value) => whole(value, TEXT));
