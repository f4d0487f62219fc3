// Durations and points in time as short texts. Offers `format_duration` (seconds as
// "2d 03h 04m 05s"), `axis_time_text` (the time axis of a chart) and `relative_time` ("vor …",
// "in …", in the page's current language). Seconds are bigint: frame times keep all 64 bits.

import { fill, translate } from "../i18n/translate";
import { one_decimal } from "./decimals";

const two = (n: bigint) => (n < 10n ? `0${n}` : `${n}`);

/** Whole seconds (0 to 2^64 − 1) as the largest fitting form of d, h, m and s. */
export function format_duration(seconds: bigint | number): string {
  const s = BigInt(seconds);
  const d = s / 86400n;
  const h = (s % 86400n) / 3600n;
  const m = (s % 3600n) / 60n;
  const r = s % 60n;
  if (s < 60n) return `${r}s`;
  if (s < 3600n) return `${m}m ${two(r)}s`;
  if (s < 86400n) return `${h}h ${two(m)}m ${two(r)}s`;
  return `${d}d ${two(h)}h ${two(m)}m ${two(r)}s`;
}

/** How far back a chart's left edge lies: "jetzt", "vor 12 min", "vor 2 h", "vor 1.5 h". */
export function axis_time_text(seconds: number): string {
  if (seconds === 0) return "jetzt";
  if (seconds < 3600) return `vor ${Math.floor(seconds / 60)} min`;
  if (seconds % 3600 === 0) return `vor ${seconds / 3600} h`;
  return `vor ${one_decimal(seconds / 3600)} h`;
}

/**
 * The point `t` seen from `now` (both Unix seconds): "—" when `t` is not above 0; in the past
 * form "gerade" or "vor {}", in the future form "in {}" or "jetzt".
 */
export function relative_time(t: bigint, now: bigint, future = false): string {
  if (t <= 0n) return "—";
  if (!future) {
    const d = now - t;
    return d <= 0n ? translate("time.now") : fill(translate("time.ago"), format_duration(d));
  }
  const d = t - now;
  return d > 0n ? fill(translate("time.in"), format_duration(d)) : translate("time.soon");
}
