// Our JSON reader for the gateway's state frames. Offers `parse_json` (one JSON text to a
// `JsonValue`, or nothing). It builds objects and arrays on the reading scan of ./grammar, takes
// over what a stream's last frame held where the text is the same (./reuse), and leaves members
// that no view may ask for checked but unread (./unread).

import { MAX_DEPTH, Refused, Scanner, skip_value } from "./grammar";
import { KEPT_LEVELS, oldest_kept, record_frame, type JsonReuse, type Kept } from "./reuse";
import { UnreadMember, type FrameReading } from "./unread";
import type { JsonObject, JsonValue, UnreadValue } from "./value";

/** One frame's text and its place in its stream: what its reading and each later built member go by. */
class FrameText implements FrameReading {
  constructor(
    readonly text: string,
    /** This frame's number, and the oldest frame whose values may be taken over. */
    readonly frame: number,
    readonly oldest: number,
    /** Containers above this level are kept for the next frame (0: nothing is kept). */
    readonly levels: number,
  ) {}

  build(start: number, depth: number, unread_depth: number, before: Kept | undefined): { value: JsonValue; kept: Kept | undefined } {
    const reader = new Reader(this, unread_depth, true);
    reader.at = start;
    const value = reader.value(depth, before);
    return { value, kept: reader.kept };
  }
}

/** Reads a frame, or one member of it left unread, into values, taking over what it may. */
class Reader extends Scanner {
  /** What the last container read leaves for its parent's kept entry. */
  kept: Kept | undefined;
  // the frame's numbers as own fields: the loops below read them at every container
  private readonly frame: number;
  private readonly oldest: number;
  private readonly levels: number;
  constructor(
    private readonly reading: FrameText,
    /** Containers that are object members at this depth are only checked (-1: none). */
    private readonly unread_depth = -1,
    /** Whether the text was checked whole before (a part of a frame read before). */
    private readonly checked = false,
  ) {
    super(reading.text);
    this.frame = reading.frame;
    this.oldest = reading.oldest;
    this.levels = reading.levels;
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
    if (c === 0x2d || (c >= 0x30 && c <= 0x39)) return this.number();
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
    const unread = new UnreadMember(this.reading, start, depth, before?.inner !== undefined ? before : undefined, doubles);
    if (depth < this.levels) {
      unread.kept = { text: this.text.slice(start, this.at), value: unread, born: this.frame };
      this.kept = unread.kept;
    } else this.kept = undefined;
    return unread;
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
  const reader = new Reader(new FrameText(text, frame, oldest, reuse === undefined ? 0 : KEPT_LEVELS), unread_depth);
  try {
    const value = reader.value(0, reuse?.last);
    reader.space();
    if (reader.at !== text.length) return undefined;
    if (reuse !== undefined) record_frame(reuse, reader.kept, frame, text.length);
    return value;
  } catch (e) {
    if (e instanceof Refused || e instanceof RangeError) return undefined;
    throw e;
  }
}
