// The expense records as the screen reads them from the command results. A result that lacks a
// required member, or holds one of the wrong type, does not read: the reader answers an error text
// instead. Ids must be safe integers: a larger number has already lost digits on its way into the
// page, and sending it back would address another receipt.

export interface Kontierung {
  belegdatum: string;
  lieferant: string;
  bezeichnung: string;
  betrag_brutto: number;
  sonstiges: number;
}

export interface Beleg {
  id: number;
  beleg_ref: string;
  filename: string;
  content_type: string;
  kontierung: Kontierung;
  kontiert: boolean;
}

export interface HistEntry {
  jahr: number;
  monat: string;
  status: string;
  auslagen_nummer: string | undefined;
  beleg_count: number;
  summe_euro: number;
  updated_at: string;
}

export interface OpenMonth {
  locked: boolean;
  auslagen_nummer: string | undefined;
  belege: Beleg[];
  summe_euro: number;
  empfaenger: string;
  abteilung: string;
  position: string;
}

export interface SubmitResp {
  status: string;
  auslagen_nummer: string | undefined;
  empfaenger: string | undefined;
  message: string | undefined;
  offen: string[] | undefined;
}

export type Read<T> = { ok: true; value: T } | { ok: false; error: string };

class Unreadable extends Error {}

type Json = Record<string, unknown>;

function object(value: unknown, what: string): Json {
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Unreadable(`${what}: kein Objekt`);
  return value as Json;
}

function member<T>(from: Json, key: string, check: (v: unknown) => v is T, type: string): T {
  const value = from[key];
  if (!check(value)) throw new Unreadable(`\`${key}\` fehlt oder ist kein ${type}`);
  return value;
}

function optional<T>(from: Json, key: string, check: (v: unknown) => v is T, type: string): T | undefined {
  return from[key] === undefined || from[key] === null ? undefined : member(from, key, check, type);
}

const is_text = (v: unknown): v is string => typeof v === "string";
const is_number = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
const is_boolean = (v: unknown): v is boolean => typeof v === "boolean";
const is_count = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const is_texts = (v: unknown): v is string[] => Array.isArray(v) && v.every(is_text);

function reading<T>(read: () => T): Read<T> {
  try {
    return { ok: true, value: read() };
  } catch (e) {
    if (e instanceof Unreadable) return { ok: false, error: `unlesbare Antwort: ${e.message}` };
    throw e;
  }
}

function kontierung(value: unknown): Kontierung {
  const k = object(value, "kontierung");
  return {
    belegdatum: member(k, "belegdatum", is_text, "Text"),
    lieferant: member(k, "lieferant", is_text, "Text"),
    bezeichnung: member(k, "bezeichnung", is_text, "Text"),
    betrag_brutto: member(k, "betrag_brutto", is_number, "Betrag"),
    sonstiges: member(k, "sonstiges", is_number, "Betrag"),
  };
}

function beleg(value: unknown): Beleg {
  const b = object(value, "Beleg");
  return {
    id: member(b, "id", is_count, "sicherer ganzzahliger Schlüssel"),
    beleg_ref: member(b, "beleg_ref", is_text, "Text"),
    filename: member(b, "filename", is_text, "Text"),
    content_type: member(b, "content_type", is_text, "Text"),
    kontierung: kontierung(b.kontierung),
    kontiert: member(b, "kontiert", is_boolean, "Wahrheitswert"),
  };
}

export function read_history(value: unknown): Read<HistEntry[]> {
  return reading(() => {
    if (!Array.isArray(value)) throw new Unreadable("keine Liste");
    return value.map((item) => {
      const e = object(item, "Eintrag");
      return {
        jahr: member(e, "jahr", is_count, "Jahr"),
        monat: member(e, "monat", is_text, "Text"),
        status: member(e, "status", is_text, "Text"),
        auslagen_nummer: optional(e, "auslagen_nummer", is_text, "Text"),
        beleg_count: member(e, "beleg_count", is_count, "Anzahl"),
        summe_euro: member(e, "summe_euro", is_number, "Betrag"),
        updated_at: member(e, "updated_at", is_text, "Text"),
      };
    });
  });
}

export function read_open_month(value: unknown): Read<OpenMonth> {
  return reading(() => {
    const o = object(value, "Monat");
    const belege = o.belege;
    if (!Array.isArray(belege)) throw new Unreadable("`belege` fehlt oder ist keine Liste");
    return {
      locked: member(o, "locked", is_boolean, "Wahrheitswert"),
      auslagen_nummer: optional(o, "auslagen_nummer", is_text, "Text"),
      belege: belege.map(beleg),
      summe_euro: member(o, "summe_euro", is_number, "Betrag"),
      empfaenger: member(o, "empfaenger", is_text, "Text"),
      abteilung: member(o, "abteilung", is_text, "Text"),
      position: member(o, "position", is_text, "Text"),
    };
  });
}

export function read_submit(value: unknown): Read<SubmitResp> {
  return reading(() => {
    const s = object(value, "Antwort");
    return {
      status: member(s, "status", is_text, "Text"),
      auslagen_nummer: optional(s, "auslagen_nummer", is_text, "Text"),
      empfaenger: optional(s, "empfaenger", is_text, "Text"),
      message: optional(s, "message", is_text, "Text"),
      offen: optional(s, "offen", is_texts, "Liste von Texten"),
    };
  });
}

/** A command's result that must be a text (a saved file's path). */
export function read_path(value: unknown): Read<string> {
  return typeof value === "string" ? { ok: true, value } : { ok: false, error: "unlesbare Antwort: kein Pfad" };
}

/** What the screen shows after a submission: the feedback text and whether the month reloads. */
export function submit_outcome(reply: SubmitResp): { feedback: string; reload: boolean } {
  if (reply.status === "ok" || reply.status === "already_submitted") {
    return { feedback: `Abgesendet als ${reply.auslagen_nummer ?? ""} an ${reply.empfaenger ?? ""}`, reload: true };
  }
  const open = reply.offen === undefined ? "" : ` (offen: ${reply.offen.join(", ")})`;
  return { feedback: `Nicht abgesendet: ${reply.message ?? ""}${open}`, reload: false };
}
