import { describe, expect, test } from "vitest";
import { area_chart } from "../src/charts/area_chart";
import { compact_max, largest } from "../src/charts/compact_max";
import { donut_chart, level_bar } from "../src/charts/gauges";
import { smooth_path, spaced_path } from "../src/charts/smooth_path";
import { sparkline } from "../src/charts/sparkline";

describe("compact_max", () => {
  const cases: [string, number[], number, number[]][] = [
    ["keeps each bucket's largest value", [1, 2, 3], 2, [1, 3]],
    ["skips NaN", [1, NaN, NaN, 2], 2, [1, 2]],
    ["never goes below 0", [-1, -2, NaN, NaN], 2, [0, 0]],
  ];
  test.each(cases)("%s", (_name, series, target, out) => {
    expect(compact_max(series, target)).toEqual(out);
  });

  const largest_cases: [string, number[], number, number][] = [
    ["nothing gives the floor", [], 0, 0],
    ["NaN is skipped", [3, NaN, 7, 5], 0, 7],
    ["only NaN gives the floor", [NaN, NaN], 2, 2],
    ["values below the floor give the floor", [-4, -1], 0, 0],
    ["negative values above the floor", [-4, -1], -Infinity, -1],
    ["an infinite value", [1, Infinity, 2], 0, Infinity],
  ];
  test.each(largest_cases)("largest: %s", (_name, values, floor, out) => {
    expect(largest(values, floor)).toBe(out);
  });

  test("1000 values become 240 bucket maxima, about 4.17 values each, the peak kept", () => {
    const series = Array.from({ length: 1000 }, (_, i) => (i === 500 ? 1e6 : i));
    const out = compact_max(series, 240);
    expect(out).toHaveLength(240);
    expect(out[0]).toBe(3); // values 0..3
    expect(out[1]).toBe(7); // values 4..7 (4.17 × 2 = 8.3)
    expect(out[239]).toBe(999);
    expect(out.filter((v) => v === 1e6)).toHaveLength(1);
  });
});

describe("smooth_path", () => {
  const cases: [string, [number, number][], string][] = [
    ["no point", [], ""],
    ["one point", [[0, 2]], "M0.0,2.0"],
    ["two points", [[0, 200], [900, 0]], "M0.0,200.0L900.0,0.0"],
    ["three points bend through the midpoints", [[0, 0], [10, 20], [20, 0]], "M0.0,0.0Q10.0,20.0 15.0,10.0L20.0,0.0"],
    [
      "four points",
      [[0, 0], [1, 1], [2, 0.25], [3, 3]],
      "M0.0,0.0Q1.0,1.0 1.5,0.6Q2.0,0.3 2.5,1.6L3.0,3.0",
    ],
  ];
  test.each(cases)("%s", (_name, points, d) => {
    expect(smooth_path(points)).toBe(d);
  });

  // The charts' spacings (900 and 100 units over 1 to 240 points), values with halves and
  // thirds, and a spacing asked for again after others took its place in the table.
  test("spaced_path writes what smooth_path writes for evenly spaced points", () => {
    const ys = (n: number, seed: number) => Array.from({ length: n }, (_, j) => ((j * 37 + seed) % 201) / 3 + (j % 4) * 0.25);
    const widths = [900, 100, 900, 7.3];
    for (const [w, seed] of widths.map((w, i) => [w, i] as const)) {
      for (const n of [0, 1, 2, 3, 4, 59, 60, 61, 239, 240, 13, 2, 60, 240]) {
        const dx = n === 1 ? w : w / (n - 1);
        const values = ys(n, seed + n);
        expect(spaced_path(dx, values), `${w} over ${n}`).toBe(smooth_path(values.map((y, j) => [dx * j, y])));
      }
    }
  });

  // Random lengths, spacings and values: signs, NaN, infinities, values too large for the
  // tenths table, and values on or next to a half of a tenth (both y and the midpoints).
  test("spaced_path matches smooth_path on random and edge inputs", () => {
    let s = 11;
    const r = () => ((s = (s * 1664525 + 1013904223) >>> 0), s / 2 ** 32);
    const near_half = () => {
      const h = (Math.floor(r() * 4000) - 2000 + 0.5) / 10;
      return [h, h + Math.abs(h) * Number.EPSILON, h - Math.abs(h) * Number.EPSILON][Math.floor(r() * 3)];
    };
    const odd = [NaN, Infinity, -Infinity, -0, 1e21, -1e21, 1.5e300, 999.95, 1000.05, -0.05, 5e-324];
    const value = () => {
      const k = r();
      if (k < 0.1) return odd[Math.floor(r() * odd.length)];
      if (k < 0.4) return near_half();
      return (r() - 0.3) * 10 ** Math.floor(r() * 6);
    };
    const widths = [900, 100, 7.3, 0.05, -3, 1e22];
    for (let i = 0; i < 3000; i++) {
      const n = i < 400 ? i % 4 : Math.floor(r() * 250);
      const w = widths[i % widths.length];
      const dx = n <= 1 ? w : w / (n - 1);
      const ys = Array.from({ length: n }, value);
      expect(spaced_path(dx, ys), `${dx} ${ys.join(" ")}`).toBe(smooth_path(ys.map((y, j) => [dx * j, y])));
    }
  });
});

const gradient = (id: string, colour: string) =>
  `<linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1"><stop offset="0%" stop-color="${colour}" stop-opacity=".38"/><stop offset="100%" stop-color="${colour}" stop-opacity="0"/></linearGradient>`;
const grid_row = (y: number, label: string) =>
  `<line x1="0" y1="${y.toFixed(1)}" x2="900" y2="${y.toFixed(1)}" class="gl"/><text x="-8" y="${(y + 4).toFixed(1)}" class="gy">${label}</text>`;

describe("area_chart", () => {
  test("two empty series give the hint alone", () => {
    expect(area_chart("tp", { label: "A", colour: "red", points: [] }, { label: "B", colour: "blue", points: [] }, "B/s", 60).text).toBe(
      '<p class="hint">Noch keine Messpunkte — die Aufzeichnung beginnt mit dem ersten Takt nach dem Start.</p>',
    );
  });

  test("the whole chart: legend, gradients, grid, one drawing, time axis", () => {
    const chart = area_chart("t", { label: "A", colour: "red", points: [0, 10] }, { label: "B", colour: "blue", points: [] }, "B/s", 60);
    expect(chart.text).toBe(
      '<div class="chart"><div class="lgs"><span class="lg"><i style="background:red"></i>A</span><span class="lg"><i style="background:blue"></i>B</span></div>' +
        '<svg viewBox="-52 -10 964 240" preserveAspectRatio="none" class="cv" role="img"><defs>' +
        gradient("g-t-0", "red") +
        gradient("g-t-1", "blue") +
        "</defs>" +
        grid_row(0, "10 B/s") +
        grid_row(50, "8 B/s") +
        grid_row(100, "5 B/s") +
        grid_row(150, "3 B/s") +
        grid_row(200, "0 B/s") +
        '<path d="M0.0,200.0L900.0,0.0L900.0,200.0L0,200.0Z" fill="url(#g-t-0)"/>' +
        '<path d="M0.0,200.0L900.0,0.0" fill="none" stroke="red" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round"/>' +
        '<text x="0" y="218.0" class="gx">vor 2 min</text><text x="450.0" y="218.0" class="gx" text-anchor="middle">vor 1 min</text><text x="900" y="218.0" class="gx" text-anchor="end">jetzt</text></svg></div>',
    );
  });

  test("a single value is a move at the left edge whose area closes straight down", () => {
    const chart = area_chart("x", { label: "A", colour: "c", points: [5] }, { label: "B", colour: "d", points: [5, 5, 5] }, "", 60).text;
    expect(chart).toContain('<path d="M0.0,0.0L0.0,200.0L0,200.0Z" fill="url(#g-x-0)"/><path d="M0.0,0.0" fill="none"');
    // the longer series sets the time axis: 3 points × 60 s
    expect(chart).toContain('class="gx">vor 3 min</text>');
  });

  test("all values 0 lie on the base line and every grid label shows 0 in its unit", () => {
    const chart = area_chart("z", { label: "A", colour: "c", points: [0, 0, 0] }, { label: "B", colour: "d", points: [0] }, "", 30).text;
    expect(chart).toContain('d="M0.0,200.0Q450.0,200.0 675.0,200.0L900.0,200.0"');
    expect(chart.match(/class="gy">[^<]*</g)).toEqual(Array(5).fill('class="gy">0.00<'));
  });

  test("1000 values are drawn as 240 points and the time axis counts 240 intervals", () => {
    const chart = area_chart("l", { label: "A", colour: "c", points: Array(1000).fill(1) }, { label: "B", colour: "d", points: [] }, "1/min", 60).text;
    const line = chart.match(/<path d="([^"]*)" fill="none"/)![1];
    expect(line.match(/Q/g)).toHaveLength(238);
    expect(chart).toContain('class="gx">vor 4 h</text><text x="450.0" y="218.0" class="gx" text-anchor="middle">vor 2 h</text>');
  });
});

describe("sparkline", () => {
  const svg = (d: string, colour: string) =>
    `<svg viewBox="0 0 100 28" preserveAspectRatio="none" class="spark"><path d="${d}" fill="none" stroke="${colour}" stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round" vector-effect="non-scaling-stroke"/></svg>`;
  const cases: [string, number[], string][] = [
    ["an empty series gives nothing", [], ""],
    ["one value sits at the top left", [5], svg("M0.0,2.0", "var(--teal)")],
    ["all zeros lie on y = 26", [0, 0], svg("M0.0,26.0L100.0,26.0", "var(--teal)")],
    ["NaN and negative values lie on the base line", [NaN, -4, 8], svg("M0.0,26.0Q50.0,26.0 75.0,14.0L100.0,2.0", "var(--teal)")],
  ];
  test.each(cases)("%s", (_name, series, out) => {
    expect(sparkline(series, "var(--teal)").text).toBe(out);
  });

  test("more than 60 values are compacted to 60 points", () => {
    expect(sparkline(Array(61).fill(1), "c").text.match(/Q/g)).toHaveLength(58);
  });
});

describe("donut_chart and level_bar", () => {
  test("donut with 12.5 %", () => {
    expect(donut_chart("Geblockt", 12.5, "var(--danger)", "Anteil über den ganzen Zeitraum").text).toBe(
      '<div class="donut"><svg viewBox="0 0 110 110" role="img"><title>Geblockt: 12.5 %</title>' +
        '<circle cx="55" cy="55" r="42" class="dring"/>' +
        '<circle cx="55" cy="55" r="42" fill="none" stroke="var(--danger)" stroke-width="9" stroke-linecap="round" stroke-dasharray="33.0 263.9" transform="rotate(-90 55 55)"/>' +
        '<text x="55" y="52" class="dnum">12.5</text><text x="55" y="68" class="dsub">%</text></svg>' +
        '<p class="dlab">Geblockt</p><p class="dhint">Anteil über den ganzen Zeitraum</p></div>',
    );
  });

  test.each([
    [150, "263.9 263.9", "100.0"],
    [-3, "0.0 263.9", "0.0"],
  ])("donut clamps %s", (p, dash, shown) => {
    const text = donut_chart("x", p, "c", "h").text;
    expect(text).toContain(`stroke-dasharray="${dash}"`);
    expect(text).toContain(`class="dnum">${shown}<`);
  });

  const bars: [number, string][] = [
    [74.9, "width:74.9%;background:var(--ok)"],
    [75, "width:75.0%;background:var(--warn)"],
    [89.99, "width:90.0%;background:var(--warn)"],
    [90, "width:90.0%;background:var(--danger)"],
    [120, "width:100.0%;background:var(--danger)"],
    [-5, "width:0.0%;background:var(--ok)"],
  ];
  test.each(bars)("level bar at %s", (p, style) => {
    expect(level_bar(p).text).toBe(`<div class="bar"><i style="${style}"></i></div>`);
  });
});
