// SVG path data through a list of points. Offers `smooth_path`: straight for one or two points,
// else quadratic curves through the midpoints between neighbours, bending towards each point;
// and `spaced_path`, the same path for values spaced evenly along x, which writes each x text
// only once per spacing (charts redraw the same spacing every frame).

import { one_decimal } from "../format/decimals";

export type Point = readonly [number, number];

const xy = (x: number, y: number) => `${one_decimal(x)},${one_decimal(y)}`;

export function smooth_path(points: readonly Point[]): string {
  const n = points.length;
  if (n === 0) return "";
  let d = `M${xy(points[0][0], points[0][1])}`;
  if (n <= 2) {
    for (let i = 1; i < n; i++) d += `L${xy(points[i][0], points[i][1])}`;
    return d;
  }
  for (let i = 1; i <= n - 2; i++) {
    const [x, y] = points[i];
    const [nx, ny] = points[i + 1];
    d += `Q${xy(x, y)} ${xy((x + nx) / 2, (y + ny) / 2)}`;
  }
  return d + `L${xy(points[n - 1][0], points[n - 1][1])}`;
}

/** The texts of one spacing around point j's y texts: "Q{x}," before it and " {midpoint x}," after it. */
interface XTexts {
  at: string[];
  before: string[];
  after: string[];
}

// A chart draws with two or three spacings; a few more are kept before the table starts over.
const MAX_SPACINGS = 8;
const spacings = new Map<string, XTexts>();

function x_texts(dx: number, n: number): XTexts {
  const key = `${dx}/${n}`;
  let texts = spacings.get(key);
  if (texts === undefined) {
    texts = { at: [], before: [], after: [] };
    for (let j = 0; j < n; j++) {
      const at = one_decimal(dx * j);
      texts.at.push(at);
      texts.before.push(`Q${at},`);
      texts.after.push(j + 1 < n ? ` ${one_decimal((dx * j + dx * (j + 1)) / 2)},` : "");
    }
    if (spacings.size >= MAX_SPACINGS) spacings.clear();
    spacings.set(key, texts);
  }
  return texts;
}

/** `smooth_path` through the points (dx · j, ys[j]), character for character. */
export function spaced_path(dx: number, ys: readonly number[]): string {
  const n = ys.length;
  if (n === 0) return "";
  const { at, before, after } = x_texts(dx, n);
  // The pieces are joined once: appending each to a growing string is several times slower.
  const parts = ["M", at[0], ",", one_decimal(ys[0])];
  if (n <= 2) {
    for (let i = 1; i < n; i++) parts.push("L", at[i], ",", one_decimal(ys[i]));
    return parts.join("");
  }
  for (let i = 1; i <= n - 2; i++) {
    const y = ys[i];
    parts.push(before[i], one_decimal(y), after[i], one_decimal((y + ys[i + 1]) / 2));
  }
  parts.push("L", at[n - 1], ",", one_decimal(ys[n - 1]));
  return parts.join("");
}
