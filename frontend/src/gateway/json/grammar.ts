// The JSON grammar of our reader, in one place: the limits, the rules for texts and numbers, and
// the scans that follow them. Offers `Refused` (what a scan throws at the first thing the grammar
// or its limits do not allow), `MAX_DEPTH`, `skip_value` (the checking scan) and `Scanner` (the
// reading scan of texts, numbers and lists of numbers, which ./reader builds objects and arrays on).
//
// The grammar is written out once per scan, on purpose. The checking scan passes every character
// of a frame once and builds nothing (no slice, no number, no list): it is most of what a frame
// costs, since the view on screen uses a few members and the rest is only checked. The reading
// scan builds in the same pass that checks (a text's slice and escapes, a number's value from its
// digits), and `Scanner.numbers` reads a list of numbers straight as doubles where the text was
// checked before. Reading on top of the checking scan (find the end and check, then build from the
// part found) passes each built character twice: in JavaScriptCore a heavy frame read 15 % slower
// with the numbers read so, and a frame of escaped texts 30 % slower with the texts read so. What
// holds the scans together: each refuses exactly what the other refuses (tests/json_unread.test.ts
// reads every refused form, and thousands of damaged texts, both ways).

import { JsonNumber, NumberKind } from "./value";

/** Deeper nesting than this is refused rather than risking the script stack. */
export const MAX_DEPTH = 128;

const U64_MAX = "18446744073709551615";
const I64_MIN_MAGNITUDE = "9223372036854775808";

/** Thrown by either scan where the text leaves the grammar or its limits. */
export class Refused extends Error {}

// `at` and `end` bound the literal in `t`; the digit count decides all but the longest ones.
function number_kind(t: string, at: number, end: number, negative: boolean, float: boolean, digits: number): NumberKind {
  if (float) return NumberKind.Float;
  if (!negative) {
    return digits < 20 || (digits === 20 && t.slice(at, end) <= U64_MAX) ? NumberKind.Unsigned : NumberKind.Float;
  }
  if (digits === 1 && t.charCodeAt(at + 1) === 0x30) return NumberKind.Float; // "-0"
  return digits < 19 || (digits === 19 && t.slice(at + 1, end) <= I64_MIN_MAGNITUDE) ? NumberKind.Negative : NumberKind.Float;
}

const is_digit = (c: number) => c >= 0x30 && c <= 0x39;

const POWERS_OF_TEN = Array.from({ length: 23 }, (_, k) => 10 ** k);

function hex4(text: string, at: number): number {
  let v = 0;
  for (let i = at; i < at + 4; i++) {
    const c = text.charCodeAt(i);
    let d: number;
    if (c >= 0x30 && c <= 0x39) d = c - 0x30;
    else if (c >= 0x41 && c <= 0x46) d = c - 0x37;
    else if (c >= 0x61 && c <= 0x66) d = c - 0x57;
    else throw new Refused();
    v = v * 16 + d;
  }
  return v;
}

/**
 * Where the \u escape at `at` ends: after its four digits, or after the low half that must follow
 * a high surrogate. A surrogate escape stands only as the first half of a pair: a lone or reversed
 * one is refused.
 */
function unicode_escape_end(text: string, at: number): number {
  const unit = hex4(text, at + 2);
  if (unit >= 0xdc00 && unit <= 0xdfff) throw new Refused();
  if (unit < 0xd800 || unit > 0xdbff) return at + 6;
  if (text.charCodeAt(at + 6) !== 0x5c || text[at + 7] !== "u") throw new Refused();
  const low = hex4(text, at + 8);
  if (low < 0xdc00 || low > 0xdfff) throw new Refused();
  return at + 12;
}

/** Where a number's exponent, starting at its "e" or "E" at `at`, ends; one without digits is refused. */
function exponent_end(text: string, at: number): number {
  at++;
  const sign = text.charCodeAt(at);
  if (sign === 0x2b || sign === 0x2d) at++;
  if (!is_digit(text.charCodeAt(at))) throw new Refused();
  while (is_digit(text.charCodeAt(at))) at++;
  return at;
}

// The escapes of a JSON text other than \u: the letter after the backslash and what it stands for.
export const ESCAPES: ReadonlyMap<string, string> = new Map([
  ['"', '"'],
  ["\\", "\\"],
  ["/", "/"],
  ["b", "\b"],
  ["f", "\f"],
  ["n", "\n"],
  ["r", "\r"],
  ["t", "\t"],
]);

// The checking scan: where the value, object, array, number or text at `at` ends, checked by the
// same grammar and limits as the reading (Scanner's number() and string() below, ./reader's
// value(), object() and array()) and refusing exactly what it refuses, without building anything. Each works on a local position
// and the character in hand, with the tests for blanks and digits written out (the scan passes
// every character of a frame once).

export function skip_value(t: string, at: number, depth: number): number {
  let c = t.charCodeAt(at);
  while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
  if (c === 0x22) return skip_string(t, at);
  if (c === 0x2d || (c >= 0x30 && c <= 0x39)) return skip_number(t, at);
  if (c === 0x7b) return skip_object(t, at, depth + 1);
  if (c === 0x5b) return skip_array(t, at, depth + 1);
  if (t.startsWith("true", at)) return at + 4;
  if (t.startsWith("false", at)) return at + 5;
  if (t.startsWith("null", at)) return at + 4;
  throw new Refused();
}

function skip_object(t: string, at: number, depth: number): number {
  if (depth > MAX_DEPTH) throw new Refused();
  let c = t.charCodeAt(++at);
  while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
  if (c === 0x7d) return at + 1;
  for (;;) {
    if (c !== 0x22) throw new Refused();
    at = skip_string(t, at);
    c = t.charCodeAt(at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
    if (c !== 0x3a) throw new Refused();
    at = skip_value(t, at + 1, depth);
    c = t.charCodeAt(at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
    if (c === 0x7d) return at + 1;
    if (c !== 0x2c) throw new Refused();
    c = t.charCodeAt(++at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
  }
}

function skip_array(t: string, at: number, depth: number): number {
  if (depth > MAX_DEPTH) throw new Refused();
  let c = t.charCodeAt(++at);
  while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
  if (c === 0x5d) return at + 1;
  for (;;) {
    // most arrays of a frame hold numbers: they are passed over without going through skip_value
    at = c === 0x2d || (c >= 0x30 && c <= 0x39) ? skip_number(t, at) : skip_value(t, at, depth);
    c = t.charCodeAt(at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
    if (c === 0x5d) return at + 1;
    if (c !== 0x2c) throw new Refused();
    c = t.charCodeAt(++at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
  }
}

function skip_number(t: string, at: number): number {
  let c = t.charCodeAt(at);
  if (c === 0x2d) c = t.charCodeAt(++at);
  if (c === 0x30) c = t.charCodeAt(++at);
  else if (c >= 0x30 && c <= 0x39) while (c >= 0x30 && c <= 0x39) c = t.charCodeAt(++at);
  else throw new Refused();
  if (c === 0x2e) {
    c = t.charCodeAt(++at);
    if (c < 0x30 || c > 0x39) throw new Refused();
    while (c >= 0x30 && c <= 0x39) c = t.charCodeAt(++at);
  }
  return c === 0x65 || c === 0x45 ? exponent_end(t, at) : at;
}

function skip_string(t: string, at: number): number {
  at++;
  for (;;) {
    const c = t.charCodeAt(at);
    if (c === 0x22) return at + 1;
    if (c === 0x5c) {
      const e = t[at + 1];
      if (e === "u") at = unicode_escape_end(t, at);
      else if (ESCAPES.has(e)) at += 2;
      else throw new Refused();
      continue;
    }
    if (c < 0x20 || Number.isNaN(c)) throw new Refused();
    at++;
  }
}

/**
 * The reading scan: the text, number or list of numbers at `at`, built, with `at` moved past it.
 * A refused one throws `Refused`.
 */
export class Scanner {
  at = 0;
  constructor(protected readonly text: string) {}

  space(): void {
    const t = this.text;
    let at = this.at;
    for (;;) {
      const c = t.charCodeAt(at);
      if (c !== 0x20 && c !== 0x0a && c !== 0x0d && c !== 0x09) break;
      at++;
    }
    this.at = at;
  }

  /**
   * The doubles of the array here, when it holds numbers only (else nothing). Only for a text
   * already checked: it reads numbers, commas and blanks and stops at anything else. Each value is
   * as JsonNumber's value gives it: a number of at most 15 significant digits, a fraction of at
   * most 22 digits and no exponent is its digits as an integer divided by a power of ten (both
   * exact, so the quotient is the correctly rounded value); any other is read by Number.
   */
  numbers(): number[] | undefined {
    const t = this.text;
    let at = this.at + 1;
    let c = t.charCodeAt(at);
    while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
    if (c === 0x5d) {
      this.at = at + 1;
      return [];
    }
    // The list is made at its full length (far quicker than growing it): numbers only hold no
    // comma and no bracket, so it ends at the first "]" after as many commas as it has numbers
    // less one. With other elements it is left for the full reading.
    let count = 1;
    for (let i = at; ; i++) {
      const d = t.charCodeAt(i);
      if (d === 0x2c) count++;
      else if (d === 0x5d || Number.isNaN(d)) break;
    }
    const out: number[] = new Array(count);
    let n = 0;
    for (;;) {
      while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
      const start = at;
      const negative = c === 0x2d;
      if (negative) c = t.charCodeAt(++at);
      else if (c < 0x30 || c > 0x39) return undefined;
      let mantissa = 0;
      let significant = 0;
      let fraction = 0;
      if (c === 0x30) c = t.charCodeAt(++at);
      else {
        while (c >= 0x30 && c <= 0x39) {
          mantissa = mantissa * 10 + (c - 0x30);
          significant++;
          c = t.charCodeAt(++at);
        }
      }
      if (c === 0x2e) {
        c = t.charCodeAt(++at);
        while (c >= 0x30 && c <= 0x39) {
          mantissa = mantissa * 10 + (c - 0x30);
          if (mantissa !== 0) significant++;
          fraction++;
          c = t.charCodeAt(++at);
        }
      }
      if (c === 0x65 || c === 0x45 || significant > 15 || fraction > 22) {
        at = skip_number(t, start);
        out[n++] = Number(t.slice(start, at));
        c = t.charCodeAt(at);
      } else {
        const value = fraction === 0 ? mantissa : mantissa / POWERS_OF_TEN[fraction];
        out[n++] = negative ? -value : value;
      }
      while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t.charCodeAt(++at);
      this.at = at + 1;
      if (c !== 0x2c) return out;
      c = t.charCodeAt(++at);
    }
  }

  protected number(): JsonNumber {
    const t = this.text;
    const start = this.at;
    let at = start;
    const negative = t.charCodeAt(at) === 0x2d;
    if (negative) at++;
    const first = at;
    // The digits as an integer while it stays exact; with at most 15 significant digits and a
    // fraction of at most 22 digits, mantissa / 10^k is the correctly rounded value.
    let mantissa = 0;
    let significant = 0;
    let c = t.charCodeAt(at);
    if (c === 0x30) at++;
    else if (is_digit(c)) {
      while (is_digit((c = t.charCodeAt(at)))) {
        mantissa = mantissa * 10 + (c - 0x30);
        significant++;
        at++;
      }
    } else throw new Refused();
    const digits = at - first;
    let float = false;
    let fraction = 0;
    if (t.charCodeAt(at) === 0x2e) {
      float = true;
      at++;
      if (!is_digit(t.charCodeAt(at))) throw new Refused();
      while (is_digit((c = t.charCodeAt(at)))) {
        mantissa = mantissa * 10 + (c - 0x30);
        if (mantissa !== 0) significant++;
        fraction++;
        at++;
      }
    }
    let exact = significant <= 15 && fraction <= 22;
    const e = t.charCodeAt(at);
    if (e === 0x65 || e === 0x45) {
      float = true;
      exact = false;
      at = exponent_end(t, at);
    }
    this.at = at;
    let value: number | undefined;
    if (exact) {
      value = fraction === 0 ? mantissa : mantissa / POWERS_OF_TEN[fraction];
      if (negative) value = -value;
    }
    return new JsonNumber(t, start, at, number_kind(t, start, at, negative, float, digits), value);
  }

  protected string(): string {
    const t = this.text;
    const start = this.at + 1;
    let at = start;
    // Fast path: no escape, the text is a slice of the frame.
    for (;;) {
      const c = t.charCodeAt(at);
      if (c === 0x22) {
        this.at = at + 1;
        return t.slice(start, at);
      }
      if (c === 0x5c) break;
      if (c < 0x20 || Number.isNaN(c)) throw new Refused();
      at++;
    }
    let out = t.slice(start, at);
    for (;;) {
      const c = t.charCodeAt(at);
      if (c === 0x22) {
        this.at = at + 1;
        return out;
      }
      if (c < 0x20 || Number.isNaN(c)) throw new Refused();
      if (c !== 0x5c) {
        const run = at;
        while (at < t.length) {
          const d = t.charCodeAt(at);
          if (d === 0x22 || d === 0x5c || d < 0x20) break;
          at++;
        }
        out += t.slice(run, at);
        continue;
      }
      const e = t[at + 1];
      if (e === "u") {
        const end = unicode_escape_end(t, at);
        const unit = hex4(t, at + 2);
        out += end - at === 6 ? String.fromCharCode(unit) : String.fromCharCode(unit, hex4(t, at + 8));
        at = end;
        continue;
      }
      const plain = ESCAPES.get(e);
      if (plain === undefined) throw new Refused();
      out += plain;
      at += 2;
    }
  }
}
