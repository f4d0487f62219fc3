// What the page keeps of the latest accepted state frame. Offers `read_gateway_state` (one
// "netz:state" payload to a `GatewayState`, or nothing for a frame that is dropped whole),
// `StateReuse` (what a stream keeps from frame to frame so that unchanged parts are not read
// again) and `series_named` (the first series with a key). `live` and `info` are read with
// ./frame_read. A frame is checked whole as it comes, but each list or record inside `live`,
// `info` and `verlauf` is built only when a view first asks for it: the view on screen uses a few.

import { as_count, member_of, text_of } from "./frame_read";
import { parse_json } from "./json/reader";
import { JsonReuse } from "./json/reuse";
import { member, numbers_of } from "./json/unread";
import { is_object, JsonNumber, NumberKind, UnreadValue, type JsonValue } from "./json/value";

/** One chart series of a state frame's history, oldest point first. */
export interface ChartSeries {
  key: string;
  label: string;
  unit: string;
  points: number[];
}

export interface GatewayState {
  live: JsonValue;
  info: JsonValue;
  /** Seconds between two history points. */
  iv: number;
  /** Made from the frame on first use. */
  readonly series: ChartSeries[];
}

const DEFAULT_IV = 60;

/** A frame's history as read, and its series once made. */
class SeriesList {
  private made: ChartSeries[] | undefined;
  constructor(readonly value: JsonValue[] | UnreadValue) {}

  get series(): ChartSeries[] {
    if (this.made === undefined) {
      this.made = [];
      // the points are left unread in the series, to be read straight as doubles
      for (const s of (this.value instanceof UnreadValue ? this.value.read(POINTS_DEPTH) : this.value) as JsonValue[]) {
        const read = read_series(s);
        if (read) this.made.push(read);
      }
    }
    return this.made;
  }
}

/** What one stream of frames keeps from the last frame: its values, and its history. */
export class StateReuse {
  readonly json = new JsonReuse();
  history: SeriesList | undefined;
}

/** How deep the members are that are left unread until used: those of `live`, `info` and `verlauf`. */
const UNREAD_DEPTH = 2;
/** How deep the members of one series are. */
const POINTS_DEPTH = 4;

function read_series(value: JsonValue): ChartSeries | undefined {
  const key = text_of(value, "key");
  const label = text_of(value, "label");
  const points = is_object(value) ? numbers_of(value.get("points")) : undefined;
  if (key === undefined || label === undefined || points === undefined) return undefined;
  return { key, label, unit: text_of(value, "unit") ?? "", points };
}

// The interval counts only when written as a plain integer from 0 to 2^64 - 1: 30.0 and 3e1 are
// refused although they are whole numbers. It is kept modulo 2^32.
function read_interval(verlauf: JsonValue): number {
  const iv = member_of(verlauf, "iv");
  if (!(iv instanceof JsonNumber) || iv.kind !== NumberKind.Unsigned) return DEFAULT_IV;
  return Number(as_count(iv) % 2n ** 32n);
}

/**
 * Reads one "netz:state" payload. Gives nothing for a payload that is not a JSON text or whose
 * "verlauf" has no array "series": such a frame is dropped whole. With `reuse` (one per stream),
 * parts written as in the last frame are taken over from it.
 */
export function read_gateway_state(payload: unknown, reuse?: StateReuse): GatewayState | undefined {
  if (typeof payload !== "string") return undefined;
  const frame = parse_json(payload, reuse?.json, UNREAD_DEPTH);
  if (!is_object(frame)) return undefined;
  const verlauf = member(frame, "verlauf");
  const series = is_object(verlauf) ? verlauf.get("series") : undefined;
  if (!(series instanceof UnreadValue ? series.is_array : Array.isArray(series))) return undefined;
  // the same history as in the last frame (taken over by the reader) shares its series
  const before = reuse?.history;
  const history = before !== undefined && before.value === series ? before : new SeriesList(series as JsonValue[] | UnreadValue);
  if (reuse !== undefined) reuse.history = history;
  return {
    live: member(frame, "live") ?? null,
    info: member(frame, "info") ?? null,
    iv: read_interval(verlauf as JsonValue),
    get series() {
      return history.series;
    },
  };
}

/** The first series whose key is exactly `key`. */
export function series_named(state: GatewayState, key: string): ChartSeries | undefined {
  return state.series.find((s) => s.key === key);
}
