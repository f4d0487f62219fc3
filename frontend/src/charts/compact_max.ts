// Shortening a long series for drawing. Offers `compact_max` and `largest`. A bucket keeps its
// largest value, so a peak never disappears from a compacted chart.

/** The largest of `values`, NaN skipped, never below `floor`. */
export function largest(values: readonly number[], floor: number): number {
  let m = floor;
  // an index loop: for-of is several times slower in JavaScriptCore, here with series read from
  // a frame and compacted ones passed in turn
  for (let i = 0; i < values.length; i++) {
    const v = values[i];
    if (v > m) m = v;
  }
  return m;
}

/** `series` cut into `target` buckets of (about) equal length, each given by its largest value, at least 0. */
export function compact_max(series: readonly number[], target: number): number[] {
  const n = series.length;
  const step = n / target;
  const out: number[] = new Array(target);
  for (let i = 0; i < target; i++) {
    const start = Math.floor(step * i);
    let end = Math.min(Math.floor(step * (i + 1)), n);
    end = Math.max(end, start + 1);
    let m = 0;
    for (let j = start; j < end; j++) {
      const v = series[j];
      if (v > m) m = v;
    }
    out[i] = m;
  }
  return out;
}

/** `series` as drawn with at most `limit` points. */
export function plotted(series: readonly number[], limit: number): readonly number[] {
  return series.length > limit ? compact_max(series, limit) : series;
}

/** The smallest positive normal double: the least maximum a chart is scaled by. */
export const SMALLEST_MAX = 2.2250738585072014e-308;

/** `v` held between `lo` and `hi`; NaN gives `lo`. */
export function clamp(v: number, lo: number, hi: number): number {
  return v > lo ? (v < hi ? v : hi) : lo;
}
