// Single-value pictures. Offers `donut_chart` (a share as a ring) and `level_bar` (a fill
// level whose colour warns from 75 % and alarms from 90 %).

import { one_decimal } from "../format/decimals";
import { html, type Html } from "../markup/html";
import { clamp } from "./compact_max";

/** Circumference of the ring (radius 42), rounded. */
const RING = 263.9;

export function donut_chart(label: string, percent: number, colour: string, hint: string): Html {
  const p = clamp(percent, 0, 100);
  const dash = (p * RING) / 100;
  return html`<div class="donut"><svg viewBox="0 0 110 110" role="img"><title>${label}: ${one_decimal(p)} %</title><circle cx="55" cy="55" r="42" class="dring"/><circle cx="55" cy="55" r="42" fill="none" stroke=${colour} stroke-width="9" stroke-linecap="round" stroke-dasharray=${`${one_decimal(dash)} ${RING}`} transform="rotate(-90 55 55)"/><text x="55" y="52" class="dnum">${one_decimal(p)}</text><text x="55" y="68" class="dsub">%</text></svg><p class="dlab">${label}</p><p class="dhint">${hint}</p></div>`;
}

export function level_bar(percent: number): Html {
  const p = clamp(percent, 0, 100);
  const colour = p >= 90 ? "var(--danger)" : p >= 75 ? "var(--warn)" : "var(--ok)";
  return html`<div class="bar"><i style=${`width:${one_decimal(p)}%;background:${colour}`}></i></div>`;
}
