// The expense records as the screen reads them from the command results. A result that lacks a
// required member, or holds one of the wrong type, does not read: the reader answers an error text
// instead. Ids must be safe integers: a larger number has already lost digits on its way into the
// page, and sending it back would address another receipt.
import {
  is_boolean,
  is_fields,
  is_finite,
  is_list,
  is_text,
  is_texts,
  optional,
  reader,
  required,
  whole,
  type Fields,
  type Kind,
  type Reader,
  type Wording,
} from "../call/read";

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

/** The month a report belongs to. */
export interface Month {
  jahr: number;
  monat: string;
}

// The screen's own words: every misfit reads "unlesbare Antwort: …", a member's as "`key` fehlt
// oder ist …" whether it is absent or of the wrong type.
const WORDING: Wording = (misfit) =>
  `unlesbare Antwort: ${misfit.kind === "shape" ? misfit.expected : `\`${misfit.key}\` fehlt oder ist ${misfit.expected}`}`;

const TEXT: Kind<string> = { expected: "kein Text", is: is_text };
const AMOUNT: Kind<number> = { expected: "kein Betrag", is: is_finite };
const FLAG: Kind<boolean> = { expected: "kein Wahrheitswert", is: is_boolean };
const TEXTS: Kind<string[]> = { expected: "kein Liste von Texten", is: is_texts };
const LIST: Kind<unknown[]> = { expected: "keine Liste", is: is_list };
const PATH: Kind<string> = { expected: "kein Pfad", is: is_text };
const is_count = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const ID: Kind<number> = { expected: "kein sicherer ganzzahliger Schlüssel", is: is_count };
const YEAR: Kind<number> = { expected: "kein Jahr", is: is_count };
const COUNT: Kind<number> = { expected: "kein Anzahl", is: is_count };
const object = (what: string): Kind<Fields> => ({ expected: `${what}: kein Objekt`, is: is_fields });

function kontierung(value: unknown): Kontierung {
  const k = whole(value, object("kontierung"));
  return {
    belegdatum: required(k, "belegdatum", TEXT),
    lieferant: required(k, "lieferant", TEXT),
    bezeichnung: required(k, "bezeichnung", TEXT),
    betrag_brutto: required(k, "betrag_brutto", AMOUNT),
    sonstiges: required(k, "sonstiges", AMOUNT),
  };
}

function beleg(value: unknown): Beleg {
  const b = whole(value, object("Beleg"));
  return {
    id: required(b, "id", ID),
    beleg_ref: required(b, "beleg_ref", TEXT),
    filename: required(b, "filename", TEXT),
    content_type: required(b, "content_type", TEXT),
    kontierung: kontierung(b.kontierung),
    kontiert: required(b, "kontiert", FLAG),
  };
}

export const read_history: Reader<HistEntry[]> = reader(WORDING, (value) =>
  whole(value, LIST).map((item) => {
    const e = whole(item, object("Eintrag"));
    return {
      jahr: required(e, "jahr", YEAR),
      monat: required(e, "monat", TEXT),
      status: required(e, "status", TEXT),
      auslagen_nummer: optional(e, "auslagen_nummer", TEXT),
      beleg_count: required(e, "beleg_count", COUNT),
      summe_euro: required(e, "summe_euro", AMOUNT),
      updated_at: required(e, "updated_at", TEXT),
    };
  }),
);

export const read_open_month: Reader<OpenMonth> = reader(WORDING, (value) => {
  const o = whole(value, object("Monat"));
  const belege = required(o, "belege", LIST);
  return {
    locked: required(o, "locked", FLAG),
    auslagen_nummer: optional(o, "auslagen_nummer", TEXT),
    belege: belege.map(beleg),
    summe_euro: required(o, "summe_euro", AMOUNT),
    empfaenger: required(o, "empfaenger", TEXT),
    abteilung: required(o, "abteilung", TEXT),
    position: required(o, "position", TEXT),
  };
});

export const read_submit: Reader<SubmitResp> = reader(WORDING, (value) => {
  const s = whole(value, object("Antwort"));
  return {
    status: required(s, "status", TEXT),
    auslagen_nummer: optional(s, "auslagen_nummer", TEXT),
    empfaenger: optional(s, "empfaenger", TEXT),
    message: optional(s, "message", TEXT),
    offen: optional(s, "offen", TEXTS),
  };
});

/** A command's result that must be a text (a saved file's path). */
export const read_path: Reader<string> = reader(WORDING, (value) => whole(value, PATH));

/** What the screen shows after a submission: the feedback text and whether the month reloads. */
export function submit_outcome(reply: SubmitResp): { feedback: string; reload: boolean } {
  if (reply.status === "ok" || reply.status === "already_submitted") {
    return { feedback: `Abgesendet als ${reply.auslagen_nummer ?? ""} an ${reply.empfaenger ?? ""}`, reload: true };
  }
  const open = reply.offen === undefined ? "" : ` (offen: ${reply.offen.join(", ")})`;
  return { feedback: `Nicht abgesendet: ${reply.message ?? ""}${open}`, reload: false };
}
