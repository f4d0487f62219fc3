// How the gateway views read a member of a frame record. Offers one reader per kind of value
// (`text_of`, `flag_of`, `count_of`, `time_of`, `measure_of`, `list_of`, `texts_of`) and
// `member_of`. Each takes the record (any value: what is not an object answers every member as
// absent) and the member's name, and gives the kind's default for a missing member or one of
// another JSON type. Counts and times are bigint so that every digit of a 64-bit value stays.

import { member } from "./json/unread";
import { is_object, JsonNumber, NumberKind, type JsonValue } from "./json/value";

const I64_MAX = 2n ** 63n - 1n;
const NO_LIST: readonly JsonValue[] = Object.freeze([]);

/** The member `key` of `record` when `record` is an object holding it; else nothing. */
export function member_of(record: JsonValue | undefined, key: string): JsonValue | undefined {
  return is_object(record) ? member(record, key) : undefined;
}

/** A text member; nothing when absent or not a JSON string. */
export function text_of(record: JsonValue | undefined, key: string): string | undefined {
  const v = member_of(record, key);
  return typeof v === "string" ? v : undefined;
}

/** Set only by the JSON value true. */
export function flag_of(record: JsonValue | undefined, key: string): boolean {
  return member_of(record, key) === true;
}

/** A non-negative integer as written (no fraction, no exponent, at most 2^64 − 1); else 0. */
export function as_count(v: JsonValue | undefined): bigint {
  return v instanceof JsonNumber && v.kind === NumberKind.Unsigned ? BigInt(v.text) : 0n;
}

/** Unix seconds as a signed 64-bit integer written without fraction or exponent; else 0. */
export function as_time(v: JsonValue | undefined): bigint {
  if (!(v instanceof JsonNumber) || v.kind === NumberKind.Float) return 0n;
  const t = BigInt(v.text);
  return t > I64_MAX ? 0n : t;
}

/** Any number as a double; else 0. */
export function as_measure(v: JsonValue | undefined): number {
  return v instanceof JsonNumber ? v.value : 0;
}

export const count_of = (record: JsonValue | undefined, key: string): bigint => as_count(member_of(record, key));
export const time_of = (record: JsonValue | undefined, key: string): bigint => as_time(member_of(record, key));
export const measure_of = (record: JsonValue | undefined, key: string): number => as_measure(member_of(record, key));

/** An array member; the empty list when absent or not an array. */
export function list_of(record: JsonValue | undefined, key: string): readonly JsonValue[] {
  const v = member_of(record, key);
  return Array.isArray(v) ? v : NO_LIST;
}

/** The text elements of an array member, in order; other elements are skipped. */
export function texts_of(record: JsonValue | undefined, key: string): string[] {
  return list_of(record, key).filter((v): v is string => typeof v === "string");
}

/** A text that is present and not empty; else nothing (where a view shows "—" instead). */
export function filled_text_of(record: JsonValue | undefined, key: string): string | undefined {
  const t = text_of(record, key);
  return t ? t : undefined;
}
