// Our JSON reader for the gateway's state frames. Offers `parse_json` (one JSON text to a
// `JsonValue`, or nothing) and the value types. Unlike JSON.parse it keeps how each number was
// written (`JsonNumber`): a count or a time accepts 30 but not 30.0, 3e1 or -5, and integers
// beyond 2^53 keep every digit. Objects are Maps, so a member is found only when the frame
// itself holds it ("constructor" or "__proto__" are plain keys like any other).

/** How a number literal was written, as a 64-bit reader tells them apart. */
export enum NumberKind {
  /** Digits only, 0 to 2^64 − 1. */
  Unsigned,
  /** A minus sign and digits only, −1 to −2^63. */
  Negative,
  /** A fraction, an exponent, "-0", or an integer beyond the two ranges above. */
  Float,
}

/** One number of a frame: its literal as written, its kind and its value as a double. */
export class JsonNumber {
  constructor(
    readonly text: string,
    readonly kind: NumberKind,
    private cached?: number,
  ) {}

  get value(): number {
    if (this.cached === undefined) this.cached = Number(this.text);
    return this.cached;
  }
}

export type JsonObject = Map<string, JsonValue>;
export type JsonValue = null | boolean | string | JsonNumber | JsonValue[] | JsonObject;

/** Deeper nesting than this is refused rather than risking the script stack. */
export const MAX_DEPTH = 128;

const U64_MAX = "18446744073709551615";
const I64_MIN_MAGNITUDE = "9223372036854775808";

class Refused extends Error {}

function number_kind(text: string, negative: boolean, float: boolean, digits: number): NumberKind {
  if (float) return NumberKind.Float;
  if (!negative) {
    return digits < 20 || (digits === 20 && text <= U64_MAX) ? NumberKind.Unsigned : NumberKind.Float;
  }
  if (text === "-0") return NumberKind.Float;
  return digits < 19 || (digits === 19 && text.slice(1) <= I64_MIN_MAGNITUDE) ? NumberKind.Negative : NumberKind.Float;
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

const ESCAPES = new Map([
  ['"', '"'],
  ["\\", "\\"],
  ["/", "/"],
  ["b", "\b"],
  ["f", "\f"],
  ["n", "\n"],
  ["r", "\r"],
  ["t", "\t"],
]);

class Reader {
  at = 0;
  constructor(private readonly text: string) {}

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

  value(depth: number): JsonValue {
    this.space();
    const c = this.text.charCodeAt(this.at);
    if (c === 0x22) return this.string();
    if (c === 0x2d || is_digit(c)) return this.number();
    if (c === 0x7b) return this.object(depth + 1);
    if (c === 0x5b) return this.array(depth + 1);
    if (this.text.startsWith("true", this.at)) return (this.at += 4), true;
    if (this.text.startsWith("false", this.at)) return (this.at += 5), false;
    if (this.text.startsWith("null", this.at)) return (this.at += 4), null;
    throw new Refused();
  }

  private object(depth: number): JsonObject {
    if (depth > MAX_DEPTH) throw new Refused();
    const out: JsonObject = new Map();
    this.at++;
    this.space();
    if (this.text.charCodeAt(this.at) === 0x7d) {
      this.at++;
      return out;
    }
    for (;;) {
      this.space();
      if (this.text.charCodeAt(this.at) !== 0x22) throw new Refused();
      const key = this.string();
      this.space();
      if (this.text.charCodeAt(this.at) !== 0x3a) throw new Refused();
      this.at++;
      // A repeated key keeps its last value, as JSON.parse does.
      out.set(key, this.value(depth));
      this.space();
      const c = this.text.charCodeAt(this.at++);
      if (c === 0x7d) return out;
      if (c !== 0x2c) throw new Refused();
    }
  }

  private array(depth: number): JsonValue[] {
    if (depth > MAX_DEPTH) throw new Refused();
    const out: JsonValue[] = [];
    this.at++;
    this.space();
    if (this.text.charCodeAt(this.at) === 0x5d) {
      this.at++;
      return out;
    }
    for (;;) {
      out.push(this.value(depth));
      this.space();
      const c = this.text.charCodeAt(this.at++);
      if (c === 0x5d) return out;
      if (c !== 0x2c) throw new Refused();
    }
  }

  private number(): JsonNumber {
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
      at++;
      const sign = t.charCodeAt(at);
      if (sign === 0x2b || sign === 0x2d) at++;
      if (!is_digit(t.charCodeAt(at))) throw new Refused();
      while (is_digit(t.charCodeAt(at))) at++;
    }
    this.at = at;
    const text = t.slice(start, at);
    let value: number | undefined;
    if (exact) {
      value = fraction === 0 ? mantissa : mantissa / POWERS_OF_TEN[fraction];
      if (negative) value = -value;
    }
    return new JsonNumber(text, number_kind(text, negative, float, digits), value);
  }

  private string(): string {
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
        const unit = hex4(t, at + 2);
        at += 6;
        if (unit >= 0xdc00 && unit <= 0xdfff) throw new Refused();
        if (unit >= 0xd800 && unit <= 0xdbff) {
          // A surrogate escape stands only as the first half of a pair.
          if (t.charCodeAt(at) !== 0x5c || t[at + 1] !== "u") throw new Refused();
          const low = hex4(t, at + 2);
          if (low < 0xdc00 || low > 0xdfff) throw new Refused();
          at += 6;
          out += String.fromCharCode(unit, low);
        } else {
          out += String.fromCharCode(unit);
        }
        continue;
      }
      const plain = ESCAPES.get(e);
      if (plain === undefined) throw new Refused();
      out += plain;
      at += 2;
    }
  }
}

/**
 * Reads `text` as exactly one JSON value, with blanks, tabs and line ends allowed before and
 * after it. Anything else (no JSON, trailing characters, a lone surrogate escape, nesting deeper
 * than MAX_DEPTH) gives nothing.
 */
export function parse_json(text: string): JsonValue | undefined {
  const reader = new Reader(text);
  try {
    const value = reader.value(0);
    reader.space();
    return reader.at === text.length ? value : undefined;
  } catch (e) {
    if (e instanceof Refused || e instanceof RangeError) return undefined;
    throw e;
  }
}

export function is_object(value: JsonValue | undefined): value is JsonObject {
  return value instanceof Map;
}
