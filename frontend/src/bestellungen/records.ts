// The page's strict readers of what the order commands answer. A value that lacks a required
// member, or holds one of the wrong type, does not read: the reader answers its error text instead.
// Integers must be safe JavaScript integers, so that no id is ever rounded onto another order's.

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

export type Read<T> = { ok: true; value: T } | { ok: false; error: string };

class ReadError extends Error {}

type Fields = Record<string, unknown>;

function describe(value: unknown): string {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (typeof value === "string") return `string ${JSON.stringify(value)}`;
  if (typeof value === "number") return `number ${value}`;
  return typeof value;
}

function fields(value: unknown, what: string): Fields {
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new ReadError(`invalid type: ${describe(value)}, expected ${what}`);
  }
  return value as Fields;
}

function wrong(key: string, value: unknown, expected: string): never {
  throw new ReadError(`invalid type for \`${key}\`: ${describe(value)}, expected ${expected}`);
}

function required(o: Fields, key: string): unknown {
  if (!(key in o) || o[key] === undefined) throw new ReadError(`missing field \`${key}\``);
  return o[key];
}

function text(o: Fields, key: string): string {
  const v = required(o, key);
  return typeof v === "string" ? v : wrong(key, v, "a string");
}

function check_integer(key: string, v: unknown): number {
  if (typeof v !== "number" || !Number.isInteger(v)) wrong(key, v, "an integer");
  if (!Number.isSafeInteger(v)) throw new ReadError(`invalid value for \`${key}\`: ${v} is beyond the safe integers`);
  return v;
}

const integer = (o: Fields, key: string): number => check_integer(key, required(o, key));

function optional_text(o: Fields, key: string): string | undefined {
  const v = o[key];
  if (v === undefined || v === null) return undefined;
  return typeof v === "string" ? v : wrong(key, v, "a string or null");
}

function optional_integer(o: Fields, key: string): number | undefined {
  const v = o[key];
  return v === undefined || v === null ? undefined : check_integer(key, v);
}

function flag(o: Fields, key: string): boolean {
  const v = o[key];
  if (v === undefined) return false;
  return typeof v === "boolean" ? v : wrong(key, v, "a boolean");
}

function position(value: unknown): Position {
  const o = fields(value, "a position object");
  return {
    id: integer(o, "id"),
    artikel: text(o, "artikel"),
    menge: integer(o, "menge"),
    einkaufspreis_cents: integer(o, "einkaufspreis_cents"),
    verkaufspreis_cents: optional_integer(o, "verkaufspreis_cents"),
  };
}

function bestellung(value: unknown): Bestellung {
  const o = fields(value, "an order object");
  const lines = o.positionen;
  if (lines !== undefined && !Array.isArray(lines)) wrong("positionen", lines, "an array");
  return {
    id: integer(o, "id"),
    bestellnummer: text(o, "bestellnummer"),
    ersteller_name: text(o, "ersteller_name"),
    empfaenger_name: text(o, "empfaenger_name"),
    lieferant: text(o, "lieferant"),
    status: text(o, "status"),
    created_at: text(o, "created_at"),
    summe_einkauf_cents: integer(o, "summe_einkauf_cents"),
    summe_verkauf_cents: integer(o, "summe_verkauf_cents"),
    lieferanten_nr: optional_text(o, "lieferanten_nr"),
    tracking: optional_text(o, "tracking"),
    lieferstatus: optional_text(o, "lieferstatus"),
    an_finance_gesendet_at: optional_text(o, "an_finance_gesendet_at"),
    tracking_live: flag(o, "tracking_live"),
    dokumente_vorhanden: flag(o, "dokumente_vorhanden"),
    archiviert: flag(o, "archiviert"),
    positionen: (lines ?? []).map(position),
  };
}

function reading<T>(read: () => T): Read<T> {
  try {
    return { ok: true, value: read() };
  } catch (e) {
    if (e instanceof ReadError) return { ok: false, error: e.message };
    throw e;
  }
}

/** The answer of `bestellungen_list`: an array of orders, all of which must read. */
export function read_bestellungen(value: unknown): Read<Bestellung[]> {
  return reading(() => {
    if (!Array.isArray(value)) throw new ReadError(`invalid type: ${describe(value)}, expected an array of orders`);
    return value.map(bestellung);
  });
}

/** The answer of an order mutation; only `ok` and `error` are read. */
export function read_mut_resp(value: unknown): Read<MutResp> {
  return reading(() => {
    const o = fields(value, "struct MutResp");
    const ok = required(o, "ok");
    if (typeof ok !== "boolean") wrong("ok", ok, "a boolean");
    return { ok, error: optional_text(o, "error") };
  });
}

/** The answer of `bestellungen_dokument`: the saved file's path. */
export function read_saved_path(value: unknown): Read<string> {
  return typeof value === "string"
    ? { ok: true, value }
    : { ok: false, error: `invalid type: ${describe(value)}, expected a string` };
}
