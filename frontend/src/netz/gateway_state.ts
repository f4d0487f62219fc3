import { number_source } from "./json_source";

/** One chart series of a state frame's history. */
export interface ChartSeries {
  key: string;
  label: string;
  unit: string;
  points: number[];
}

/** What the page keeps of the latest accepted state frame. */
export interface GatewayState {
  live: unknown;
  info: unknown;
  /** Seconds between two history points. */
  iv: number;
  series: ChartSeries[];
}

const DEFAULT_IV = 60;

function read_series(value: unknown): ChartSeries | undefined {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return undefined;
  const v = value as Record<string, unknown>;
  if (typeof v.key !== "string" || typeof v.label !== "string" || !Array.isArray(v.points)) return undefined;
  return {
    key: v.key,
    label: v.label,
    unit: typeof v.unit === "string" ? v.unit : "",
    points: v.points.filter((p): p is number => typeof p === "number"),
  };
}

// The interval counts only when written as a plain integer from 0 to 2^64 - 1: 30.0 and 3e1 are
// refused although they parse to whole numbers. It is kept modulo 2^32.
const INTEGER_LITERAL = /^(0|[1-9][0-9]*)$/;
const U64_MAX = 2n ** 64n - 1n;

function read_interval(payload: string, verlauf: Record<string, unknown>): number {
  const iv = verlauf.iv;
  if (typeof iv !== "number" || !Number.isInteger(iv) || iv < 0) return DEFAULT_IV;
  const literal = number_source(payload, ["verlauf", "iv"]);
  if (literal === undefined || !INTEGER_LITERAL.test(literal)) return DEFAULT_IV;
  const value = BigInt(literal);
  return value > U64_MAX ? DEFAULT_IV : Number(value % 2n ** 32n);
}

/**
 * Reads one "netz:state" payload. Gives nothing for a payload that is not a JSON text or whose
 * "verlauf" has no array "series": such a frame is dropped whole.
 */
export function read_gateway_state(payload: unknown): GatewayState | undefined {
  if (typeof payload !== "string") return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return undefined;
  }
  if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) return undefined;
  const frame = parsed as Record<string, unknown>;
  if (!Object.hasOwn(frame, "verlauf")) return undefined;
  const verlauf = frame.verlauf;
  if (verlauf === null || typeof verlauf !== "object" || Array.isArray(verlauf)) return undefined;
  const series = (verlauf as Record<string, unknown>).series;
  if (!Array.isArray(series)) return undefined;
  return {
    live: Object.hasOwn(frame, "live") ? frame.live : null,
    info: Object.hasOwn(frame, "info") ? frame.info : null,
    iv: read_interval(payload, verlauf as Record<string, unknown>),
    series: series.map(read_series).filter((s): s is ChartSeries => s !== undefined),
  };
}
