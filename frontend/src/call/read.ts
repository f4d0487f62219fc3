// The page's strict readers of command results. A reader answers the value it read, or the text
// that says why the result does not read, never both. What is checked is the same for every
// screen; the words are each screen's own: a misfit (what was wrong, and where) is turned into
// text by the `Wording` the reader is made with. Integers that must stay exact are checked against
// the safe integers: a larger number has already lost digits on its way into the page, and an id
// sent back with it would address another record.

/** A result as read: its value, or the text saying why it does not read. */
export type Read<T> = { ok: true; value: T } | { ok: false; error: string };

/** Reads one command's result. */
export type Reader<T> = (result: unknown) => Read<T>;

/** What keeps a result from reading, before a screen words it. */
export type Misfit =
  /** The value itself (the result, or an item of a list) is not what was expected. */
  | { kind: "shape"; value: unknown; expected: string }
  | { kind: "missing"; key: string; expected: string }
  | { kind: "type"; key: string; value: unknown; expected: string }
  /** A number of the right type that the page cannot hold exactly. */
  | { kind: "range"; key: string; value: unknown; expected: string };

/** How a screen words a misfit. */
export type Wording = (misfit: Misfit) => string;

/** What a value must be, and the screen's words for it. */
export interface Kind<T> {
  expected: string;
  is: (value: unknown) => value is T;
  /** Of the values that are `is`, those held exactly; any other is a range misfit. */
  exact?: (value: T) => boolean;
}

/** The members of a JSON object. */
export type Fields = Record<string, unknown>;

export const is_text = (v: unknown): v is string => typeof v === "string";
export const is_boolean = (v: unknown): v is boolean => typeof v === "boolean";
export const is_finite = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
export const is_integer = (v: unknown): v is number => typeof v === "number" && Number.isInteger(v);
export const is_texts = (v: unknown): v is string[] => Array.isArray(v) && v.every(is_text);
export const is_list = (v: unknown): v is unknown[] => Array.isArray(v);
export const is_fields = (v: unknown): v is Fields => typeof v === "object" && v !== null && !Array.isArray(v);

/** An integer, which must lie within the safe integers; one beyond them is a range misfit. */
export const safe_integer = (expected: string): Kind<number> => ({ expected, is: is_integer, exact: Number.isSafeInteger });

class Unreadable extends Error {
  constructor(readonly misfit: Misfit) {
    super(misfit.kind);
  }
}

/**
 * Makes a reader of `read`, which takes the result apart with the functions below; the first
 * misfit they meet ends the reading and is worded by `wording`.
 */
export function reader<T>(wording: Wording, read: (result: unknown) => T): Reader<T> {
  return (result) => {
    try {
      return { ok: true, value: read(result) };
    } catch (e) {
      if (e instanceof Unreadable) return { ok: false, error: wording(e.misfit) };
      throw e;
    }
  };
}

/** A reader for a result the screen does not look at: every result reads. */
export const ignored: Reader<undefined> = () => ({ ok: true, value: undefined });

/** `value` itself, which must be of `kind`. */
export function whole<T>(value: unknown, kind: Kind<T>): T {
  if (!kind.is(value)) throw new Unreadable({ kind: "shape", value, expected: kind.expected });
  return value;
}

function member<T>(fields: Fields, key: string, kind: Kind<T>): T {
  const value = fields[key];
  if (!kind.is(value)) throw new Unreadable({ kind: "type", key, value, expected: kind.expected });
  if (kind.exact && !kind.exact(value)) throw new Unreadable({ kind: "range", key, value, expected: kind.expected });
  return value;
}

/** The member `key`, which must be there (not undefined) and of `kind`. */
export function required<T>(fields: Fields, key: string, kind: Kind<T>): T {
  if (fields[key] === undefined) throw new Unreadable({ kind: "missing", key, expected: kind.expected });
  return member(fields, key, kind);
}

/** The member `key` of `kind`, or undefined when it is absent or null. */
export function optional<T>(fields: Fields, key: string, kind: Kind<T>): T | undefined {
  return fields[key] === undefined || fields[key] === null ? undefined : member(fields, key, kind);
}

/** The member `key` of `kind`, or `fallback` when it is absent; null is no value of a kind. */
export function or_default<T>(fields: Fields, key: string, kind: Kind<T>, fallback: T): T {
  return fields[key] === undefined ? fallback : member(fields, key, kind);
}

/** A value as a typed reader's message shows it. */
function describe(value: unknown): string {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (typeof value === "string") return `string ${JSON.stringify(value)}`;
  if (typeof value === "number") return `number ${value}`;
  return typeof value;
}

/**
 * The wording of a typed record reader: what was found and what was expected
 * ("invalid type for `id`: number 7.5, expected an integer").
 */
export const type_wording: Wording = (misfit) => {
  switch (misfit.kind) {
    case "shape":
      return `invalid type: ${describe(misfit.value)}, expected ${misfit.expected}`;
    case "missing":
      return `missing field \`${misfit.key}\``;
    case "type":
      return `invalid type for \`${misfit.key}\`: ${describe(misfit.value)}, expected ${misfit.expected}`;
    case "range":
      return `invalid value for \`${misfit.key}\`: ${misfit.value} is beyond the safe integers`;
  }
};
