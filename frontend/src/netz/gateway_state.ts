// What the page keeps of the latest accepted state frame. Offers `read_gateway_state` (one
// "netz:state" payload to a `GatewayState`, or nothing for a frame that is dropped whole),
// `StateReuse` (what a stream keeps from frame to frame so that unchanged parts are not read
// again) and `series_named` (the first series with a key). `live` and `info` are read with
// ./frame_read.

import { as_count, member_of, text_of } from "./frame_read";
import { is_object, JsonNumber, JsonReuse, NumberKind, parse_json, type JsonValue } from "./json_value";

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
  series: ChartSeries[];
}

const DEFAULT_IV = 60;

/** What one stream of frames keeps from the last frame: its values, and its series as read. */
export class StateReuse {
  readonly json = new JsonReuse();
  series_value: JsonValue[] | undefined;
  series: ChartSeries[] = [];
}

function read_series(value: JsonValue): ChartSeries | undefined {
  const key = text_of(value, "key");
  const label = text_of(value, "label");
  const points = member_of(value, "points");
  if (key === undefined || label === undefined || !Array.isArray(points)) return undefined;
  const numbers: number[] = [];
  for (const p of points) if (p instanceof JsonNumber) numbers.push(p.value);
  return { key, label, unit: text_of(value, "unit") ?? "", points: numbers };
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
  const frame = parse_json(payload, reuse?.json);
  if (!is_object(frame)) return undefined;
  const verlauf = frame.get("verlauf");
  const series = member_of(verlauf, "series");
  if (!Array.isArray(series)) return undefined;
  let kept: ChartSeries[];
  if (reuse !== undefined && series === reuse.series_value) {
    // the same history as in the last frame, taken over by the reader
    kept = reuse.series;
  } else {
    kept = [];
    for (const s of series) {
      const read = read_series(s);
      if (read) kept.push(read);
    }
    if (reuse !== undefined) {
      reuse.series_value = series;
      reuse.series = kept;
    }
  }
  return {
    live: frame.get("live") ?? null,
    info: frame.get("info") ?? null,
    iv: read_interval(verlauf as JsonValue),
    series: kept,
  };
}

/** The first series whose key is exactly `key`. */
export function series_named(state: GatewayState, key: string): ChartSeries | undefined {
  return state.series.find((s) => s.key === key);
}
