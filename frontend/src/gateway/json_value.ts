// Our JSON reader for the gateway's state frames. Offers `parse_json` (one JSON text to a
// `JsonValue`, or nothing), `JsonReuse` (what a stream of frames keeps from one to the next),
// `member` (an object's member, built if it was left unread) and the value types. Unlike
// JSON.parse it keeps how each number was written (`JsonNumber`): a count or a time accepts 30
// but not 30.0, 3e1 or -5, and integers beyond 2^53 keep every digit.
// Objects are Maps, so a member is found only when the frame itself holds it ("constructor" or
// "__proto__" are plain keys like any other). Values are never changed once read.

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
  // The literal is cut from the frame only when asked for: most numbers are read as doubles.
  constructor(
    private readonly source: string,
    private readonly start: number,
    private readonly end: number,
    readonly kind: NumberKind,
    private cached?: number,
  ) {}

  get text(): string {
    return this.source.slice(this.start, this.end);
  }

  get value(): number {
    if (this.cached === undefined) this.cached = Number(this.text);
    return this.cached;
  }
}

/**
 * An object or array member that was checked but not built when its frame was read (the view on
 * screen uses a few members of a frame: the others cost a scan instead of their values). `value`
 * builds it on first use, exactly as the frame's reading would have; it cannot be refused then,
 * since the whole frame was checked before it was accepted.
 */
export class UnreadValue {
  private built: JsonValue | undefined;
  /** @internal the entry that keeps this member for the next frame, given its parts once built */
  kept: Kept | undefined;
  constructor(
    private readonly source: string,
    private readonly start: number,
    private readonly depth: number,
    private readonly frame: number,
    private readonly oldest: number,
    private readonly levels: number,
    /** What the last frame held at this place, where it was built: its parts may be taken over. */
    private before: Kept | undefined,
    /** Its doubles, where it is an array of numbers only read from a text already checked. */
    private readonly doubles?: number[],
  ) {}

  /** Whether it is an array (else an object), told without building it. */
  get is_array(): boolean {
    return this.source.charCodeAt(this.start) === 0x5b;
  }

  get value(): JsonValue {
    return this.read(-1);
  }

  /**
   * The value; where it is built now, with the containers that are object members at
   * `unread_depth` in it left unread in turn (for a part whose lists a reader wants as doubles).
   */
  read(unread_depth: number): JsonValue {
    if (this.built === undefined) {
      const reader = new Reader(this.source, this.frame, this.oldest, this.levels, unread_depth, true);
      reader.at = this.start;
      this.built = reader.value(this.depth, this.before);
      this.before = undefined;
      const parts = reader.kept;
      if (this.kept !== undefined && parts !== undefined) {
        this.kept.inner = parts.inner;
        if (parts.born < this.kept.born) this.kept.born = parts.born;
      }
    }
    return this.built;
  }

  /** @internal the doubles of an unbuilt array of numbers only, read from the text; else nothing */
  numbers(): number[] | undefined {
    if (this.doubles !== undefined) return this.doubles;
    if (this.built !== undefined || !this.is_array) return undefined;
    const reader = new Reader(this.source);
    reader.at = this.start;
    return reader.numbers();
  }
}

export type JsonObject = Map<string, JsonValue | UnreadValue>;
export type JsonValue = null | boolean | string | JsonNumber | JsonValue[] | JsonObject;

/** Deeper nesting than this is refused rather than risking the script stack. */
export const MAX_DEPTH = 128;

const U64_MAX = "18446744073709551615";
const I64_MIN_MAGNITUDE = "9223372036854775808";

class Refused extends Error {}

// `at` and `end` bound the literal in `t`; the digit count decides all but the longest ones.
function number_kind(t: string, at: number, end: number, negative: boolean, float: boolean, digits: number): NumberKind {
  if (float) return NumberKind.Float;
  if (!negative) {
    return digits < 20 || (digits === 20 && t.slice(at, end) <= U64_MAX) ? NumberKind.Unsigned : NumberKind.Float;
  }
  if (digits === 1 && t.charCodeAt(at + 1) === 0x30) return NumberKind.Float; // "-0"
  return digits < 19 || (digits === 19 && t.slice(at + 1, end) <= I64_MIN_MAGNITUDE) ? NumberKind.Negative : NumberKind.Float;
}

/**
 * What a stream of frames keeps from one frame to the next: the text and value of each object
 * and array near the top, so that a part written exactly as in the last frame is taken over
 * instead of read again (an unchanged shop, user list or history costs one text comparison).
 * Only frames that were read whole update it. A taken-over value still holds on to the text of
 * the frame it was read from, so nothing is taken over from more than MAX_AGE frames back, nor
 * from before the frames whose texts together exceed MAX_HELD characters: that bounds what the
 * frames read before hold (one very large frame ends all taking over from it and from before it).
 * An unread member built later takes parts over as of its own frame, so a value that holds it and
 * is taken over whole may hold texts up to twice MAX_AGE frames back: still a bound.
 */
export class JsonReuse {
  /** @internal the last frame's top value */
  last: Kept | undefined;
  /** @internal frames read whole so far */
  frames = 0;
  /** @internal the text lengths of the last frames read whole, newest last */
  lengths: number[] = [];
}

const MAX_AGE = 64;
const MAX_HELD = 8_000_000;

/** The oldest frame whose values the frame `frame` of `length` characters may take over. */
function oldest_kept(reuse: JsonReuse, frame: number, length: number): number {
  if (length > MAX_HELD) return frame + 1;
  let held = length;
  let oldest = frame;
  for (let i = reuse.lengths.length - 1; i >= 0 && frame - oldest < MAX_AGE; i--) {
    if (held + reuse.lengths[i] > MAX_HELD) break;
    held += reuse.lengths[i];
    oldest--;
  }
  return oldest;
}

/** How many levels of objects and arrays are kept for reuse: frame, live, clients, one client. */
const KEPT_LEVELS = 4;

interface Kept {
  text: string;
  value: JsonValue | UnreadValue;
  /** The number of the oldest frame any part of it was read from. */
  born: number;
  /** The kept members (objects) or elements (arrays) one level down. */
  inner?: Map<string, Kept> | (Kept | undefined)[];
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

// The checking scan: where the value, object, array, number or text at `at` ends, checked by the
// same grammar and limits as Reader's value(), object(), array(), number() and string() and
// refusing exactly what they refuse, without building anything. Each works on a local position
// and the character in hand, with the tests for blanks and digits written out (the scan passes
// every character of a frame once).

function skip_value(t: string, at: number, depth: number): number {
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

class Reader {
  at = 0;
  /** What the last container read leaves for its parent's kept entry. */
  kept: Kept | undefined;
  constructor(
    private readonly text: string,
    /** This frame's number, and the oldest frame whose values may be taken over. */
    private readonly frame = 0,
    private readonly oldest = 0,
    /** Containers above this level are kept for the next frame (0: nothing is kept). */
    private readonly levels = 0,
    /** Containers that are object members at this depth are only checked (-1: none). */
    private readonly unread_depth = -1,
    /** Whether the text was checked whole before (a part of a frame read before). */
    private readonly checked = false,
  ) {}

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
   * One value at container depth `depth`. `before` is what the last frame held at this place:
   * an object or array written exactly the same is taken over (brackets close it, so the same
   * text at this place is the same value). Sets `kept` for a container at a kept level.
   */
  value(depth: number, before?: Kept): JsonValue {
    this.space();
    const c = this.text.charCodeAt(this.at);
    if (c === 0x22) return this.string();
    if (c === 0x2d || is_digit(c)) return this.number();
    if (c === 0x7b || c === 0x5b) {
      if (before !== undefined && before.born >= this.oldest && this.same_text(before.text)) {
        this.at += before.text.length;
        this.kept = before;
        // an unread value stands only where object() looks its entry up, never in an array
        return before.value as JsonValue;
      }
      const start = this.at;
      const keep = depth < this.levels;
      const value = c === 0x7b ? this.object(depth + 1, keep ? before : undefined) : this.array(depth + 1, keep ? before : undefined);
      this.kept = keep ? { text: this.text.slice(start, this.at), value, born: this.inner_born, inner: this.kept_inner } : undefined;
      return value;
    }
    if (this.text.startsWith("true", this.at)) return (this.at += 4), true;
    if (this.text.startsWith("false", this.at)) return (this.at += 5), false;
    if (this.text.startsWith("null", this.at)) return (this.at += 4), null;
    throw new Refused();
  }

  /** An object member at the unread depth: a container is checked and left unread. */
  private member_value(depth: number, before: Kept | undefined): JsonValue | UnreadValue {
    this.space();
    const c = this.text.charCodeAt(this.at);
    if (c !== 0x7b && c !== 0x5b) return this.value(depth, before);
    if (before !== undefined && before.born >= this.oldest && this.same_text(before.text)) {
      this.at += before.text.length;
      this.kept = before;
      return before.value;
    }
    const start = this.at;
    // in a checked text, an array of numbers only is read as doubles in the same pass that finds its end
    const doubles = this.checked && c === 0x5b ? this.numbers() : undefined;
    if (doubles === undefined) {
      this.at = skip_value(this.text, start, depth);
    }
    // Parts of the last frame's value are offered only where it was built; an unread one has none,
    // so a member that stays unread holds on to nothing of the frames before.
    const unread = new UnreadValue(this.text, start, depth, this.frame, this.oldest, this.levels, before?.inner !== undefined ? before : undefined, doubles);
    if (depth < this.levels) {
      unread.kept = { text: this.text.slice(start, this.at), value: unread, born: this.frame };
      this.kept = unread.kept;
    } else this.kept = undefined;
    return unread;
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

  /** What the value read last left to be kept (nothing for a text, number or literal). */
  private kept_value(): Kept | undefined {
    return this.kept;
  }

  // Whether the text from here on starts with `text` (a cut and one comparison is far quicker
  // than startsWith in the engines).
  private same_text(text: string): boolean {
    const end = this.at + text.length;
    return end <= this.text.length && this.text.slice(this.at, end) === text;
  }

  /** The kept members or elements of the container read last, and the oldest frame among them
   * and itself (both set as it closes). */
  private kept_inner: Map<string, Kept> | (Kept | undefined)[] | undefined;
  private inner_born = 0;

  // `before` is given only where the container's members are kept.
  private object(depth: number, before: Kept | undefined): JsonObject {
    if (depth > MAX_DEPTH) throw new Refused();
    const out: JsonObject = new Map();
    const inner = depth < this.levels ? new Map<string, Kept>() : undefined;
    const old = before?.inner instanceof Map ? before.inner : undefined;
    let born = this.frame;
    this.at++;
    this.space();
    if (this.text.charCodeAt(this.at) === 0x7d) {
      this.at++;
      this.kept_inner = inner;
      this.inner_born = born;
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
      this.kept = undefined;
      out.set(key, depth === this.unread_depth ? this.member_value(depth, old?.get(key)) : this.value(depth, old?.get(key)));
      if (inner !== undefined) {
        const kept = this.kept_value();
        if (kept !== undefined) {
          inner.set(key, kept);
          if (kept.born < born) born = kept.born;
        } else inner.delete(key);
      }
      this.space();
      const c = this.text.charCodeAt(this.at++);
      if (c === 0x7d) {
        this.kept_inner = inner;
        this.inner_born = born;
        return out;
      }
      if (c !== 0x2c) throw new Refused();
    }
  }

  private array(depth: number, before: Kept | undefined): JsonValue[] {
    if (depth > MAX_DEPTH) throw new Refused();
    const out: JsonValue[] = [];
    const inner: (Kept | undefined)[] | undefined = depth < this.levels ? [] : undefined;
    const old = Array.isArray(before?.inner) ? before.inner : undefined;
    let born = this.frame;
    this.at++;
    this.space();
    if (this.text.charCodeAt(this.at) === 0x5d) {
      this.at++;
      this.kept_inner = inner;
      this.inner_born = born;
      return out;
    }
    for (;;) {
      this.kept = undefined;
      out.push(this.value(depth, old?.[out.length]));
      // a hole where an element is not a container: the next frame reads that place anew
      if (inner !== undefined) {
        const kept = this.kept_value();
        inner.push(kept);
        if (kept !== undefined && kept.born < born) born = kept.born;
      }
      this.space();
      const c = this.text.charCodeAt(this.at++);
      if (c === 0x5d) {
        this.kept_inner = inner;
        this.inner_born = born;
        return out;
      }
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

/**
 * Reads `text` as exactly one JSON value, with blanks, tabs and line ends allowed before and
 * after it. Anything else (no JSON, trailing characters, a lone surrogate escape, nesting deeper
 * than MAX_DEPTH) gives nothing. With `reuse`, objects and arrays near the top that are written
 * exactly as in the last frame read with it are taken over from that frame. With `unread_depth`,
 * an object or array that is a member of an object nested that deep (the frame's members are at
 * depth 1) is checked and left as an `UnreadValue`, built on first use through `member`.
 */
export function parse_json(text: string, reuse?: JsonReuse, unread_depth = -1): JsonValue | undefined {
  const frame = reuse === undefined ? 0 : reuse.frames + 1;
  const oldest = reuse === undefined ? 0 : oldest_kept(reuse, frame, text.length);
  const reader = new Reader(text, frame, oldest, reuse === undefined ? 0 : KEPT_LEVELS, unread_depth);
  try {
    const value = reader.value(0, reuse?.last);
    reader.space();
    if (reader.at !== text.length) return undefined;
    if (reuse !== undefined) {
      reuse.last = reader.kept;
      reuse.frames = frame;
      reuse.lengths.push(text.length);
      if (reuse.lengths.length > MAX_AGE) reuse.lengths.shift();
    }
    return value;
  } catch (e) {
    if (e instanceof Refused || e instanceof RangeError) return undefined;
    throw e;
  }
}

export function is_object(value: JsonValue | undefined): value is JsonObject {
  return value instanceof Map;
}

/** The numbers of an array as doubles, in order, other elements left out; nothing for what is no array. */
export function numbers_of(value: JsonValue | UnreadValue | undefined): number[] | undefined {
  const read = value instanceof UnreadValue ? value.numbers() : undefined;
  if (read !== undefined) return read;
  const list = value instanceof UnreadValue ? value.value : value;
  if (!Array.isArray(list)) return undefined;
  const out: number[] = [];
  for (const v of list) if (v instanceof JsonNumber) out.push(v.value);
  return out;
}

/** The member `key` of `object`, built now if it was left unread. */
export function member(object: JsonObject, key: string): JsonValue | undefined {
  const v = object.get(key);
  return v instanceof UnreadValue ? v.value : v;
}
