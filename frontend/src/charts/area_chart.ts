// The two-series area chart of the network views. Offers `area_chart` and its input type
// `ChartLine`. The plot box is 900 × 200 units, value 0 at the bottom; both series span the
// full width on their own, whatever their lengths.

import { format_rate } from "../format/rate";
import { axis_time_text } from "../format/time";
import { one_decimal } from "../format/decimals";
import { html, Html } from "../markup/html";
import { clamp, largest, plotted, SMALLEST_MAX } from "./compact_max";
import { spaced_path } from "./smooth_path";

/** One series as a chart draws it: legend label, CSS colour, values oldest first. */
export interface ChartLine {
  label: string;
  colour: string;
  points: readonly number[];
}

const WIDTH = 900;
const HEIGHT = 200;
const MAX_POINTS = 240;

function gradient(id: string, colour: string): Html {
  return html`<linearGradient id=${id} x1="0" y1="0" x2="0" y2="1"><stop offset="0%" stop-color=${colour} stop-opacity=".38"/><stop offset="100%" stop-color=${colour} stop-opacity="0"/></linearGradient>`;
}

function drawing(values: readonly number[], max: number, colour: string, gradient_id: string): Html {
  if (values.length === 0) return html``;
  const k = values.length;
  const dx = k === 1 ? WIDTH : WIDTH / (k - 1);
  const ys = values.map((v) => HEIGHT - clamp((HEIGHT * v) / max, 0, HEIGHT));
  const line = spaced_path(dx, ys);
  const last_x = dx * (k - 1);
  const area = `${line}L${one_decimal(last_x)},${one_decimal(HEIGHT)}L0,${one_decimal(HEIGHT)}Z`;
  // path data holds digits and "MQL,. -" only: nothing to escape
  return html`<path d=${new Html(area)} fill=${`url(#${gradient_id})`}/><path d=${new Html(line)} fill="none" stroke=${colour} stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round"/>`;
}

function grid(max: number, unit: string): Html[] {
  const rows: Html[] = [];
  for (let k = 0; k <= 4; k++) {
    const y = 50 * k;
    rows.push(
      html`<line x1="0" y1=${one_decimal(y)} x2="900" y2=${one_decimal(y)} class="gl"/><text x="-8" y=${one_decimal(y + 4)} class="gy">${format_rate((max * (4 - k)) / 4, unit)}</text>`,
    );
  }
  return rows;
}

/**
 * Two series over the same time axis, or the hint paragraph when neither has a value. Series
 * longer than 240 values are compacted to 240 by their bucket maxima; `interval` is the number
 * of seconds between two points and labels the time axis.
 */
export function area_chart(id: string, a: ChartLine, b: ChartLine, unit: string, interval: number): Html {
  const lines = [a, b];
  const values = lines.map((l) => plotted(l.points, MAX_POINTS));
  const n = Math.max(values[0].length, values[1].length);
  if (n === 0) {
    return html`<p class="hint">Noch keine Messpunkte — die Aufzeichnung beginnt mit dem ersten Takt nach dem Start.</p>`;
  }
  const max = largest(values[1], largest(values[0], SMALLEST_MAX));
  const ids = lines.map((_, i) => `g-${id}-${i}`);
  const span = n * interval;
  return html`<div class="chart"><div class="lgs">${lines.map(
    (l) => html`<span class="lg"><i style=${`background:${l.colour}`}></i>${l.label}</span>`,
  )}</div><svg viewBox="-52 -10 964 240" preserveAspectRatio="none" class="cv" role="img"><defs>${lines.map((l, i) =>
    gradient(ids[i], l.colour),
  )}</defs>${grid(max, unit)}${lines.map((l, i) => drawing(values[i], max, l.colour, ids[i]))}<text x="0" y="218.0" class="gx">${axis_time_text(
    span,
  )}</text><text x="450.0" y="218.0" class="gx" text-anchor="middle">${axis_time_text(Math.floor(span / 2))}</text><text x="900" y="218.0" class="gx" text-anchor="end">jetzt</text></svg></div>`;
}
