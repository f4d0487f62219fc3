// The particle script, run as the page runs it (a classic script defining window.NZFX), against a
// small map of straight links. The document's geometry, the canvas and the animation frames are
// stand-ins the test steers: frames run only when the test says, with the time stamps it gives.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

interface Netzfx {
  start(): void;
  stop(): void;
  apply(payload?: unknown): void;
}
interface Stroke {
  style: string;
  width: number;
  mode: string;
  segments: number[][];
}

// One particle per 0.1 s frame: a "svc:" link does not move the quantum from 1024, and 10,240
// bytes per second over 0.1 s owe exactly one.
const R = 10240;
const SOURCE = readFileSync(join(__dirname, "..", "netzfx.js"), "utf8");

let netzfx: Netzfx;
let frames: Map<number, FrameRequestCallback>;
let next_id = 0;
let strokes: Stroke[];
let clears = 0;
/** The rectangles cleared since the last `frame` began: x, y, width, height. */
let cleared: number[][] = [];
let layout = { width: 900, height: 400 };

/** A straight link from (0, y) to (len, y); `y` keeps the links apart. */
const link = (key: string, len: number, y = 0) =>
  `<g class="kante" data-kante="${key}"><path class="ek" d="M0,${y} L${len},${y}"/></g>`;

function map(links: string, extra = "") {
  document.body.innerHTML =
    `<div class="mapwrap"><div class="mapholder"><svg id="netzkarte" viewBox="0 0 900 400">${links}${extra}</svg></div>` +
    `<canvas id="netzcanvas"></canvas></div><b id="nz-quant">1.0 kB</b>`;
}

/** A map the script has read: the links that `apply` gives rates to. */
function shown(links: string, extra = "") {
  map(links, extra);
  netzfx.start();
}

/** Runs the frames pending now (not those they request) at time stamp `t` in ms. */
function frame(t: number) {
  const due = [...frames.values()];
  frames.clear();
  strokes = [];
  cleared = [];
  for (const f of due) f(t);
}

const particles = () => strokes.reduce((n, s) => n + s.segments.length, 0);
const quant_text = () => document.getElementById("nz-quant")!.textContent;
const width_of = (key: string) =>
  (document.querySelector(`[data-kante="${key}"] .ek`) as SVGElement).style.getPropertyValue("--w");

function fake_context() {
  let path: number[][] = [];
  const ctx = {
    lineWidth: 1,
    strokeStyle: "",
    lineCap: "butt",
    globalCompositeOperation: "source-over",
    clearRect: (x: number, y: number, w: number, h: number) => {
      clears++;
      cleared.push([x, y, w, h]);
    },
    beginPath: () => void (path = []),
    moveTo: (x: number, y: number) => void path.push([x, y]),
    lineTo: (x: number, y: number) => void path[path.length - 1].push(x, y),
    stroke: () =>
      void strokes.push({ style: ctx.strokeStyle, width: ctx.lineWidth, mode: ctx.globalCompositeOperation, segments: path }),
  };
  return ctx;
}

function straight(el: Element) {
  const [x1, y1, x2, y2] = (el.getAttribute("d") ?? "").match(/-?[\d.]+/g)!.map(Number);
  return { x1, y1, x2, y2, len: Math.hypot(x2 - x1, y2 - y1) };
}

beforeEach(() => {
  frames = new Map();
  strokes = [];
  clears = 0;
  layout = { width: 900, height: 400 };
  window.devicePixelRatio = 1;
  window.requestAnimationFrame = (f) => {
    frames.set(++next_id, f);
    return next_id;
  };
  window.cancelAnimationFrame = (id) => void frames.delete(id);
  const svg = window.SVGElement.prototype as unknown as Record<string, unknown>;
  svg.getTotalLength = function (this: Element) {
    return straight(this).len;
  };
  svg.getPointAtLength = function (this: Element, at: number) {
    const s = straight(this);
    const f = s.len ? at / s.len : 0;
    return { x: s.x1 + (s.x2 - s.x1) * f, y: s.y1 + (s.y2 - s.y1) * f };
  };
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => fake_context() as never);
  vi.spyOn(HTMLCanvasElement.prototype, "getBoundingClientRect").mockImplementation(
    () => ({ width: layout.width, height: layout.height }) as DOMRect,
  );
  new Function(SOURCE)();
  netzfx = (window as unknown as { NZFX: Netzfx }).NZFX;
});

afterEach(() => {
  vi.restoreAllMocks();
  document.body.innerHTML = "";
});

/** Math.random answers these values in turn (speed, offset twice, width, opacity per particle). */
function randoms(...values: number[]) {
  let i = 0;
  vi.spyOn(Math, "random").mockImplementation(() => values[i++ % values.length]);
}

describe("quantum and legend", () => {
  // The busiest counted link decides: max / 280, 1-2-5 rounded, limited to 16 B .. 1 MiB.
  const cases: [string, { key: string; rx: number; tx: number }[], string][] = [
    ["560,000 B/s gives 2000 B", [{ key: "a", rx: 560000, tx: 0 }], "2.0 kB"],
    ["rx and tx add up", [{ key: "a", rx: 280000, tx: 280000 }], "2.0 kB"],
    ["the busiest link wins", [{ key: "a", rx: 1000, tx: 0 }, { key: "b", rx: 0, tx: 560000 }], "2.0 kB"],
    ["wan, lan and svc: do not count", [
      { key: "wan", rx: 9e9, tx: 0 }, { key: "lan", rx: 9e9, tx: 0 }, { key: "svc:x", rx: 9e9, tx: 0 }, { key: "a", rx: 560000, tx: 0 },
    ], "2.0 kB"],
    ["max / 280 = 10 gives the lower limit", [{ key: "a", rx: 2800, tx: 0 }], "16 B"],
    ["max / 280 = 3,000,000 gives the upper limit", [{ key: "a", rx: 840e6, tx: 0 }], "1.0 MB"],
    ["1.49 rounds to 1", [{ key: "a", rx: 149 * 280, tx: 0 }], "100 B"],
    ["1.5 rounds to 2", [{ key: "a", rx: 150 * 280, tx: 0 }], "200 B"],
    ["3.5 rounds to 5", [{ key: "a", rx: 350 * 280, tx: 0 }], "500 B"],
    ["7.5 rounds to 10", [{ key: "a", rx: 750 * 280, tx: 0 }], "1.0 kB"],
    ["all below 1 B/s keeps the start value", [{ key: "a", rx: 0.4, tx: 0.5 }], "1.0 kB"],
    ["a link not on the map does not count", [{ key: "elsewhere", rx: 560000, tx: 0 }], "1.0 kB"],
  ];
  test.each(cases)("%s", (_name, edges, legend) => {
    shown(link("a", 158, 10) + link("b", 158, 20) + link("wan", 158, 30) + link("lan", 158, 40) + link("svc:x", 158, 50));
    netzfx.apply({ dienste: true, edges });
    expect(quant_text()).toBe(legend);
  });

  test("a quiet frame keeps the quantum of the frame before", () => {
    shown(link("a", 158));
    netzfx.apply({ edges: [{ key: "a", rx: 560000, tx: 0 }] });
    netzfx.apply({ edges: [{ key: "a", rx: 0, tx: 0.5 }] });
    expect(quant_text()).toBe("2.0 kB");
  });
});

describe("apply", () => {
  test("sets every link's stroke width, also where no particle runs", () => {
    map(link("a", 158, 1) + link("b", 158, 2) + link("c", 158, 3) + link("svc:d", 158, 4) + link("e", 158, 5));
    netzfx.apply({
      dienste: false,
      edges: [
        { key: "a", rx: 0.5, tx: 0.4 },
        { key: "b", rx: 6, tx: 4 },
        { key: "c", rx: 1e6, tx: 0 },
        { key: "svc:d", rx: 1e12, tx: 0 },
        { key: "e", rx: null, tx: Number.NaN },
      ],
    });
    expect(["a", "b", "c", "svc:d", "e"].map(width_of)).toEqual(["1.0px", "2.6px", "10.6px", "11.0px", "1.0px"]);
  });

  test("writes the rate under nodes whose key names a host, a tunnel, a container or a service", () => {
    const node = (key: string, cls = "kn-w") => `<g class="kn" data-knoten="${key}"><text class="${cls}">?</text></g>`;
    const keys = ["10.0.0.7", "wan", "rt", "ct:web", "tun:Ost", "svc:dns", "mod:dns", "gw:home", ".hidden"];
    map(link("x", 10), keys.map((k) => node(k)).join("") + node("192.168.1.2", "kr-w"));
    const rates = [1500, 999, 0.5, 2.5e6, 1e9, 7e12, 5000, 5000, 5000];
    netzfx.apply({ edges: [...keys.map((key, i) => ({ key, rx: rates[i], tx: 0 })), { key: "192.168.1.2", rx: 1, tx: 0 }] });
    const shown = [...document.querySelectorAll("[data-knoten] text")].map((t) => t.textContent);
    expect(shown).toEqual(["1.5 kB/s", "999 B/s", "—", "2.5 MB/s", "1.0 GB/s", "7000.0 GB/s", "?", "?", "?", "1 B/s"]);
  });

  test("does nothing without a payload or without edges", () => {
    map(link("a", 158));
    netzfx.apply();
    netzfx.apply({ dienste: true });
    expect(frames.size).toBe(0);
    expect(quant_text()).toBe("1.0 kB");
  });
});

describe("particles", () => {
  // Starts the loop on a map with the given link and rates and runs its first frame at t = 1000.
  function running(key: string, len: number, rx: number, tx: number, dienste = true) {
    shown(link(key, len));
    netzfx.apply({ dienste, edges: [{ key, rx, tx }] });
    frame(1000);
    expect(particles()).toBe(0);
  }

  const cases: {
    name: string;
    rx: number;
    tx: number;
    len: number;
    random: number[];
    style: string;
    width: number;
    from: number[];
  }[] = [
    // speed 0.82 + 0.5 x 0.42 = 1.03; offset (0.5 + 0.5 - 1) x 3.4 = 0; width and opacity floor(r x 3)
    { name: "down, mid-link, thin, brightest", rx: R, tx: 0, len: 100, random: [0.5, 0.5, 0.5, 0.1, 0.9],
      style: "rgba(125,211,252,0.5)", width: 1.1, from: [0, 0, 17.51, 0] },
    { name: "up, mid-link, widest, middle", rx: 0, tx: R, len: 100, random: [0.5, 0.5, 0.5, 0.9, 0.5],
      style: "rgba(248,113,113,0.3)", width: 2.9, from: [100, 0, 82.49, 0] },
    { name: "down near its start is one step fainter", rx: R, tx: 0, len: 1000, random: [0.5, 0.5, 0.5, 0.5, 0.5],
      style: "rgba(125,211,252,0.16)", width: 1.9, from: [0, 0, 17.51, 0] },
    { name: "up near its start is one step fainter", rx: 0, tx: R, len: 1000, random: [0.5, 0.5, 0.5, 0.5, 0.9],
      style: "rgba(248,113,113,0.3)", width: 1.9, from: [1000, 0, 982.49, 0] },
    { name: "the faintest stays the faintest near an end", rx: R, tx: 0, len: 1000, random: [0.5, 0.5, 0.5, 0, 0],
      style: "rgba(125,211,252,0.16)", width: 1.1, from: [0, 0, 17.51, 0] },
  ];
  test.each(cases)("bucket: $name", (c) => {
    randoms(...c.random);
    running("svc:a", c.len, c.rx, c.tx);
    frame(1100);
    expect(strokes).toHaveLength(1);
    const [s] = strokes;
    expect(s.style).toBe(c.style);
    expect(s.width).toBeCloseTo(c.width, 9);
    expect(s.mode).toBe("lighter");
    expect(s.segments).toHaveLength(1);
    s.segments[0].forEach((v, i) => expect(v).toBeCloseTo(c.from[i], 9));
  });

  test("segments are scaled to canvas pixels and shifted sideways by their offset", () => {
    layout = { width: 450, height: 200 };
    window.devicePixelRatio = 3; // 1.5 canvas pixels per map unit
    randoms(0.5, 1 - 1e-9, 1 - 1e-9, 0, 0.9); // offset (2 - 1) x 3.4 = 3.4 units below a rightward link
    running("svc:a", 100, R, 0);
    frame(1100);
    const [x1, y1, x2, y2] = strokes[0].segments[0];
    expect([x1, y1, x2, y2].map((v) => Math.round(v * 1000) / 1000)).toEqual([0, 5.1, 26.265, 5.1]);
    expect(strokes[0].width).toBeCloseTo(0.55 * 2 * 1.5, 9);
  });

  test("one particle per quantum: 1024 B/s spawn one a second, crossing 158 units in about a second", () => {
    randoms(0.5);
    running("svc:a", 158, 1024, 0);
    let spawned = 0;
    const alive: number[] = [];
    for (let t = 1100; t <= 11000; t += 100) {
      frame(t);
      const segments = strokes.flatMap((s) => s.segments);
      spawned += segments.filter((s) => s[0] === 0).length;
      alive.push(segments.length);
    }
    // Ten seconds owe ten particles (the last one may still be a rounding step away); each
    // runs 17.51 units a frame and stays on its 158-unit link for nine frames.
    expect(spawned).toBeGreaterThanOrEqual(9);
    expect(spawned).toBeLessThanOrEqual(10);
    expect(Math.max(...alive)).toBe(1);
    expect(alive.filter((n) => n === 1).length).toBe(9 * spawned);
  });

  test("svc: links get particles only while services are on, and a rebuild forgets the rates", () => {
    randoms(0.5);
    running("svc:a", 100, R, 0, false);
    frame(1100);
    expect(particles()).toBe(0);
    netzfx.apply({ dienste: true, edges: [{ key: "svc:a", rx: R, tx: 0 }] });
    frame(1200);
    expect(particles()).toBe(1);
    netzfx.start();
    frame(1300);
    frame(1400);
    expect(particles()).toBe(0);
  });

  // Without a bound, a rate of 1e300 makes one frame spawn particles for ever: the page hangs.
  test.each([1e300, Number.POSITIVE_INFINITY])("after a 10 s pause with a rate of %d the count stays at 12,000", (rx) => {
    shown(link("a", 900, 10) + link("b", 900, 20));
    netzfx.apply({ dienste: true, edges: [{ key: "a", rx, tx: rx }, { key: "b", rx, tx: 0 }] });
    frame(1000);
    frame(11000);
    expect(particles()).toBe(12000);
    expect(strokes.length).toBeLessThanOrEqual(18);
    frame(11016);
    expect(particles()).toBe(12000);
  });

  // Only the area the frame before drew on is cleared: it must hold every segment of that frame
  // with half its line width around it, or streaks would stay behind on the canvas.
  test("each frame clears all that the frame before drew, and nothing once no particle is left", () => {
    layout = { width: 600, height: 400 };
    window.devicePixelRatio = 1.5;
    shown(link("svc:a", 500, 40) + link("svc:b", 300, 300));
    netzfx.apply({ dienste: true, edges: [{ key: "svc:a", rx: 3e4, tx: 2e4 }, { key: "svc:b", rx: 0, tx: 9e4 }] });
    frame(1000);
    expect(cleared).toEqual([[0, 0, 900, 600]]); // nothing known yet: all of it
    let before = strokes;
    for (let t = 1016; t < 3000; t += 16) {
      frame(t);
      expect(cleared).toHaveLength(before.length > 0 ? 1 : 0);
      const [x, y, w, h] = cleared[0] ?? [];
      for (const s of before) {
        for (const [x1, y1, x2, y2] of s.segments) {
          for (const [px, py] of [[x1, y1], [x2, y2]]) {
            expect(px - s.width / 2).toBeGreaterThanOrEqual(x);
            expect(px + s.width / 2).toBeLessThanOrEqual(x + w);
            expect(py - s.width / 2).toBeGreaterThanOrEqual(y);
            expect(py + s.width / 2).toBeLessThanOrEqual(y + h);
          }
        }
      }
      before = strokes;
    }
    expect(particles()).toBeGreaterThan(50);
    netzfx.apply({ dienste: true, edges: [] });
    netzfx.apply({ dienste: false, edges: [] });
    let t = 3000;
    for (; t < 8000 && particles() > 0; t += 100) frame(t);
    expect(particles()).toBe(0);
    expect(cleared).toHaveLength(1); // what the last particles left
    frame(t);
    expect(cleared).toHaveLength(0);
  });

  test("a long pause moves particles by at most 0.1 s worth", () => {
    randoms(0.5);
    running("svc:a", 1000, R, 0);
    frame(1100);
    frame(60_000);
    // 0.1 s of movement per frame: 17.51 units each time, whatever the pause.
    expect(strokes[0].segments.map((s) => Math.round(s[2] * 100) / 100)).toEqual([35.02, 17.51]);
  });
});

describe("start, stop and the loop", () => {
  test("a second start while the loop runs starts no second loop", () => {
    map(link("a", 158));
    netzfx.start();
    netzfx.start();
    expect(frames.size).toBe(1);
    frame(1000);
    expect(frames.size).toBe(1);
  });

  test("stop clears the canvas and ends the loop; apply on the visible map starts it again, once", () => {
    map(link("a", 158));
    netzfx.start();
    frame(1000);
    clears = 0;
    netzfx.stop();
    expect(clears).toBe(1);
    expect(frames.size).toBe(0);
    netzfx.apply({ edges: [] });
    netzfx.stop();
    netzfx.apply({ edges: [] });
    expect(frames.size).toBe(1);
  });

  test("start on a hidden map tries 40 frames, then gives up; apply once it shows starts the loop", () => {
    map(link("a", 158));
    layout = { width: 0, height: 0 };
    netzfx.start();
    let tries = 1; // the first try is at once
    while (frames.size > 0) frame(1000 + tries++);
    expect(tries).toBe(40);
    layout = { width: 900, height: 400 };
    netzfx.apply({ edges: [] });
    expect(frames.size).toBe(1);
  });

  test("a new canvas is read on the next frame; a new SVG alone is read only by start", () => {
    randoms(0.5);
    shown(link("svc:a", 100));
    netzfx.apply({ dienste: true, edges: [{ key: "svc:a", rx: R, tx: 0 }] });
    frame(1000);
    // The SVG is replaced by one with a longer link, without start: the old path stays in use.
    document.getElementById("netzkarte")!.innerHTML = link("svc:a", 1000);
    netzfx.apply({ dienste: true, edges: [{ key: "svc:a", rx: R, tx: 0 }] });
    frame(1100);
    expect(strokes[0].segments[0][2]).toBeCloseTo(17.51, 9);
    expect(strokes[0].style).toBe("rgba(125,211,252,0.3)"); // mid-link on the old 100-unit path
    // The view is shown again: a new canvas and map. The loop rebuilds and carries on.
    map(link("svc:a", 1000));
    frame(1200);
    expect(frames.size).toBe(1);
    netzfx.apply({ dienste: true, edges: [{ key: "svc:a", rx: R, tx: 0 }] });
    frame(1300);
    frame(1400);
    expect(strokes[0].style).toBe("rgba(125,211,252,0.16)"); // near the start of the 1000-unit path
  });

  test("the canvas takes the layout size times the pixel ratio, again on every resize", () => {
    map(link("a", 158));
    layout = { width: 640.4, height: 300.2 };
    window.devicePixelRatio = 1.5;
    netzfx.start();
    const cv = document.getElementById("netzcanvas") as HTMLCanvasElement;
    expect([cv.width, cv.height]).toEqual([961, 450]);
    layout = { width: 1200, height: 533.3 };
    window.devicePixelRatio = 2;
    window.dispatchEvent(new Event("resize"));
    expect([cv.width, cv.height]).toEqual([2400, 1067]);
  });
});
