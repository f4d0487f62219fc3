// What our JSON reader makes of a frame. Offers the value types (`JsonValue`, `JsonObject`,
// `JsonNumber` with its `NumberKind`, `UnreadValue`) and `is_object`. Unlike JSON.parse the reader
// keeps how each number was written (`JsonNumber`): a count or a time accepts 30 but not 30.0, 3e1
// or -5, and integers beyond 2^53 keep every digit. Objects are Maps, so a member is found only
// when the frame itself holds it ("constructor" or "__proto__" are plain keys like any other).
// Values are never changed once read. This file imports nothing: the grammar, the reading and the
// reuse across frames all build on it.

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
 * screen uses a few members of a frame: the others cost a scan instead of their values). It is
 * built on first use, exactly as the frame's reading would have built it; it cannot be refused
 * then, since the whole frame was checked before it was accepted. Declared here with the values
 * that hold it and made in ./unread, which builds it from its frame's text, so that what a value
 * is needs nothing of how it is read.
 */
export abstract class UnreadValue {
  /** Whether it is an array (else an object), told without building it. */
  abstract get is_array(): boolean;

  abstract get value(): JsonValue;

  /**
   * The value; where it is built now, with the containers that are object members at
   * `unread_depth` in it left unread in turn (for a part whose lists a reader wants as doubles).
   */
  abstract read(unread_depth: number): JsonValue;

  /** @internal the doubles of an unbuilt array of numbers only, read from the text; else nothing */
  abstract numbers(): number[] | undefined;
}

/** An object's members by key; a member left unread is built through `member` (./unread). */
export type JsonObject = Map<string, JsonValue | UnreadValue>;
export type JsonValue = null | boolean | string | JsonNumber | JsonValue[] | JsonObject;

export function is_object(value: JsonValue | undefined): value is JsonObject {
  return value instanceof Map;
}
