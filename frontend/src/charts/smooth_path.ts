// SVG path data through a list of points. Offers `smooth_path`: straight for one or two points,
// else quadratic curves through the midpoints between neighbours, bending towards each point.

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
