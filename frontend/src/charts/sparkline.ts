// The small line of a tile or a series row. Offers `sparkline`: at most 60 points in a
// 100 × 28 box, value 0 at y = 26 and the maximum at y = 2.

import { html, Html } from "../markup/html";
import { clamp, largest, plotted, SMALLEST_MAX } from "./compact_max";
import { spaced_path } from "./smooth_path";

const MAX_POINTS = 60;

/** The series as an SVG line in `colour`; nothing for an empty series. */
export function sparkline(series: readonly number[], colour: string): Html {
  if (series.length === 0) return html``;
  const values = plotted(series, MAX_POINTS);
  const max = largest(values, SMALLEST_MAX);
  const k = values.length;
  const dx = k === 1 ? 100 : 100 / (k - 1);
  const ys = values.map((v) => 26 - clamp((24 * v) / max, 0, 24));
  // path data holds digits and "MQL,. -" only: nothing to escape
  return html`<svg viewBox="0 0 100 28" preserveAspectRatio="none" class="spark"><path d=${new Html(spaced_path(dx, ys))} fill="none" stroke=${colour} stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round" vector-effect="non-scaling-stroke"/></svg>`;
}
