// The members a frame's reading checks but does not build. Offers `UnreadMember` (the
// `UnreadValue` of ./value, built from its frame's text), `FrameReading` (what one is built with),
// `member` (an object's member, built now if it was left unread) and `numbers_of` (an array's
// numbers as doubles, read from the text where it was left unread).

import { Scanner } from "./grammar";
import type { Kept } from "./reuse";
import { JsonNumber, UnreadValue, type JsonObject, type JsonValue } from "./value";

/** The reading of one frame, resumed at a member left unread when that member is built. */
export interface FrameReading {
  readonly text: string;
  /**
   * The value at `start` (a container nested `depth` deep) as the frame's reading would have built
   * it, taking parts over from `before`; the containers that are object members at `unread_depth`
   * in it are left unread in turn. `kept` is what it leaves for the next frame.
   */
  build(start: number, depth: number, unread_depth: number, before: Kept | undefined): { value: JsonValue; kept: Kept | undefined };
}

/** A member of a frame left unread: the place in the frame's text where its reading resumes. */
export class UnreadMember extends UnreadValue {
  private built: JsonValue | undefined;
  /** @internal the entry that keeps this member for the next frame, given its parts once built */
  kept: Kept | undefined;
  constructor(
    private readonly reading: FrameReading,
    private readonly start: number,
    private readonly depth: number,
    /** What the last frame held at this place, where it was built: its parts may be taken over. */
    private before: Kept | undefined,
    /** Its doubles, where it is an array of numbers only read from a text already checked. */
    private readonly doubles?: number[],
  ) {
    super();
  }

  get is_array(): boolean {
    return this.reading.text.charCodeAt(this.start) === 0x5b;
  }

  get value(): JsonValue {
    return this.read(-1);
  }

  read(unread_depth: number): JsonValue {
    if (this.built === undefined) {
      const { value, kept: parts } = this.reading.build(this.start, this.depth, unread_depth, this.before);
      this.built = value;
      this.before = undefined;
      if (this.kept !== undefined && parts !== undefined) {
        this.kept.inner = parts.inner;
        if (parts.born < this.kept.born) this.kept.born = parts.born;
      }
    }
    return this.built;
  }

  numbers(): number[] | undefined {
    if (this.doubles !== undefined) return this.doubles;
    if (this.built !== undefined || !this.is_array) return undefined;
    const scanner = new Scanner(this.reading.text);
    scanner.at = this.start;
    return scanner.numbers();
  }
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
