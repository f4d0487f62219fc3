// The small line of a tile or a series row. Offers `sparkline`: at most 60 points in a
// 100 × 28 box, value 0 at y = 26 and the maximum at y = 2; and its two halves, `sparkline_path`
// (the path data, the same for every colour) and `sparkline_drawn` (that path in a colour).

import { html, Html } from "../markup/html";
import { clamp, largest, plotted, SMALLEST_MAX } from "./compact_max";
import { spaced_path } from "./smooth_path";

const MAX_POINTS = 60;

/** The path data of the series' line; "" for an empty series. */
export function sparkline_path(series: readonly number[]): string {
  if (series.length === 0) return "";
  const values = plotted(series, MAX_POINTS);
  const max = largest(values, SMALLEST_MAX);
  const k = values.length;
  const dx = k === 1 ? 100 : 100 / (k - 1);
  const ys = values.map((v) => 26 - clamp((24 * v) / max, 0, 24));
  return spaced_path(dx, ys);
}

/** The line of `sparkline_path` in `colour`; nothing for "". */
export function sparkline_drawn(path: string, colour: string): Html {
  if (path === "") return html``;
  // path data holds digits and "MQL,. -" only: nothing to escape
  return html`<svg viewBox="0 0 100 28" preserveAspectRatio="none" class="spark"><path d=${new Html(path)} fill="none" stroke=${colour} stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round" vector-effect="non-scaling-stroke"/></svg>`;
}

/** The series as an SVG line in `colour`; nothing for an empty series. */
export function sparkline(series: readonly number[], colour: string): Html {
  return sparkline_drawn(sparkline_path(series), colour);
}
