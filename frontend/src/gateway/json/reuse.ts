// What a stream of frames keeps from one frame to the next, so that a part written as before is
// taken over instead of read again. Offers `JsonReuse`, `Kept` (one kept object or array),
// `KEPT_LEVELS`, `oldest_kept` and `record_frame`; ./reader does the taking over.

import type { JsonValue, UnreadValue } from "./value";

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
export function oldest_kept(reuse: JsonReuse, frame: number, length: number): number {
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
export const KEPT_LEVELS = 4;

/** An object or array as its frame left it for the frames after to take over. */
export interface Kept {
  text: string;
  value: JsonValue | UnreadValue;
  /** The number of the oldest frame any part of it was read from. */
  born: number;
  /** The kept members (objects) or elements (arrays) one level down. */
  inner?: Map<string, Kept> | (Kept | undefined)[];
}

/** Makes `top`, the value of the frame `frame` of `length` characters read whole, what the next frame may take over. */
export function record_frame(reuse: JsonReuse, top: Kept | undefined, frame: number, length: number): void {
  reuse.last = top;
  reuse.frames = frame;
  reuse.lengths.push(length);
  if (reuse.lengths.length > MAX_AGE) reuse.lengths.shift();
}
