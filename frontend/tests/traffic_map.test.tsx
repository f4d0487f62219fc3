import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { createSignal } from "solid-js";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { read_gateway_state, type GatewayState } from "../src/gateway/gateway_state";
import { flow_layout } from "../src/traffic_map/flow_layout";
import { FlowMapView } from "../src/traffic_map/FlowMapView";
import { flow_feed, flow_model, topology_key } from "../src/traffic_map/flow_model";
import { edge_path, edge_width, flow_svg } from "../src/traffic_map/flow_svg";
import { mount } from "./mount";

/** A state frame as the gateway sends it, read the way the page reads it. */
function state(live: object = {}, info: object = {}): GatewayState {
  // "HUGE" stands for a number beyond the doubles, which JSON.stringify cannot write.
  const text = JSON.stringify({ live, info, verlauf: { series: [] } }).replaceAll('"HUGE"', "1e400");
  const read = read_gateway_state(text);
  if (!read) throw new Error("frame not accepted");
  return read;
}
const client = (ip: string, rx: number, tx = 0, st = "online", host = "") => ({ ip, host, st, rx, tx });
const lease = (ip: string, host: string, rx: number, tx = 0, st = "online") => ({ ip, host, state: st, rx, tx });
const office = (...leases: object[]) => ({ nodes: [{ host: "andere", leases: [lease("1.1.1.1", "x", 9)] }, { host: "morrack", leases }] });
const svg_of = (s: GatewayState) => new DOMParser().parseFromString(flow_svg(flow_model(s)), "image/svg+xml");

describe("flow_layout", () => {
  // guests in the column, listed tunnels, flow nodes -> rows and height
  const cases: [number, number, number, Partial<ReturnType<typeof flow_layout>>][] = [
    [0, 0, 0, { guests: [], tunnels: [], nodes: [], office: 58, home: 110, site: 156, height: 186 }],
    [3, 2, 5, {
      guests: [58, 85, 112], tunnels: [164, 204], nodes: [256, 283, 310, 337, 364],
      office: 85, home: 310, site: 356, height: 394,
    }],
    [1, 0, 1, { guests: [58], nodes: [110], office: 58, home: 110, site: 156, height: 186 }],
    [0, 1, 0, { tunnels: [110], office: 58, home: 162, site: 208, height: 238 }],
    // the site row decides the height, half a unit included
    [0, 0, 2, { nodes: [110, 137], home: 123.5, site: 169.5, height: 199.5 }],
    // the node column decides it
    [2, 0, 96, { office: 71.5, home: 85 + 52 + 1282.5, height: 85 + 52 + 2565 + 30 }],
  ];
  test.each(cases)("%i guests, %i tunnels, %i nodes", (n, t, f, expected) => {
    expect(flow_layout(n, t, f)).toMatchObject(expected);
  });

  test("the SVG writes layout numbers with one decimal and the height whole", () => {
    const small = flow_svg(flow_model(state()));
    expect(small).toContain('viewBox="0 0 900 186"');
    expect(small).toContain('transform="translate(96.0,58.0)"><circle class="kn-b" r="9.0"/>');
    const half = flow_svg(flow_model(state({ clients: [client("10.0.0.1", 5), client("10.0.0.2", 4)] })));
    expect(half).toContain('viewBox="0 0 900 200"');
    expect(half).toContain('data-knoten="mrv" transform="translate(322.0,123.5)"');
  });
});

describe("edges", () => {
  const paths: [number[], string][] = [
    [[108, 58, 307, 58], "M108.0,58.0 C191.6,58.0 271.2,58.0 307.0,58.0"],
    [[335, 85, 493, 112], "M335.0,85.0 C401.4,85.0 464.6,112.0 493.0,112.0"],
    [[336, 310, 493, 256], "M336.0,310.0 C401.9,310.0 464.7,256.0 493.0,256.0"],
    [[335, 310, 407, 164], "M335.0,310.0 C365.2,310.0 394.0,164.0 407.0,164.0"],
  ];
  test.each(paths)("path from %j", (p, d) => {
    expect(edge_path(p[0], p[1], p[2], p[3])).toBe(d);
  });

  const widths: [number, number][] = [
    [0, 1], [0.99, 1], [1, 1], [10, 2.6], [1e6, 10.6], [1e7, 11], [Number.NaN, 1], [Number.POSITIVE_INFINITY, 11],
  ];
  test.each(widths)("width for %d B/s", (bytes, width) => {
    expect(edge_width(bytes)).toBeCloseTo(width, 9);
  });
});

describe("flow_model", () => {
  test("100 clients: the 96 busiest become nodes, in a stable order, and all 100 count", () => {
    const clients = Array.from({ length: 100 }, (_, i) => client(`10.0.1.${i}`, i % 10, 0, "online", i === 99 ? "" : `h${i}`));
    const m = flow_model(state({ clients }));
    expect(m.nodes).toHaveLength(96);
    expect(m.nodes.slice(0, 3).map((n) => n.key)).toEqual(["10.0.1.9", "10.0.1.19", "10.0.1.29"]);
    expect(m.nodes.find((n) => n.key === "10.0.1.99")!.label).toBe("10.0.1.99");
    // Of the ten idle ones, the first six in frame order stay.
    expect(["10.0.1.50", "10.0.1.60"].map((ip) => m.nodes.some((n) => n.key === ip))).toEqual([true, false]);
    expect([m.totals.endpoints, m.totals.active]).toEqual([100, 90]);
  });

  test("active means at least 1 B/s together; device classes by reachability", () => {
    const m = flow_model(state({
      clients: [client("a", 0.4, 0.5), client("b", 0.5, 0.5, "fremd"), client("c", 0, 0, "weg"), client("d", 0, 0, "Online")],
    }));
    expect([m.totals.endpoints, m.totals.active]).toEqual([4, 1]);
    expect(m.nodes.map((n) => [n.key, n.class])).toEqual([["b", "fremd"], ["a", "on"], ["c", "still"], ["d", "still"]]);
  });

  test("containers count when a word of their ports is published by an active rule; groups take maxima", () => {
    const m = flow_model(state({
      rt: [
        { a: true, z: "http://web:8080" },
        { a: true, z: "10.0.0.5:9000x" },
        { a: false, z: "db:5432" },
        { a: "true", z: "db:6379" },
        { a: true, z: "443" },
      ],
      kt: [
        { n: "web-1", p: "shop", po: "80/tcp\u00a08080/tcp", rr: 10, rw: 5 },
        { n: "web-2", p: "shop", po: "8080", rr: 30, rw: 1 },
        { n: "api", p: "", po: "9000/tcp 443/udp", rr: 2 },
        { n: "db", p: "data", po: "5432/tcp 6379/tcp", rr: 99 },
        { n: "x", p: "shop", po: "18080/tcp", rr: 500 },
      ],
    }));
    expect(m.nodes.map((n) => [n.key, n.label, n.class, n.rx, n.tx])).toEqual([
      ["ct:shop", "shop", "ct", 30, 5],
      ["ct:api", "api", "ct", 2, 0],
    ]);
    expect(m.totals.endpoints).toBe(2);
  });

  test("modules in fixed order, then wasi services", () => {
    const m = flow_model(state(
      { modules: [{ n: "routing", r: false }, { n: "dns", r: true }, { n: "dns", r: false }, { n: "status", r: true }] },
      { services: [{ kind: "docker", name: "db", rate: 9 }, { kind: "wasi", name: "filter", rate: 12.5 }, { kind: "wasi" }] },
    ));
    expect(m.nodes.map((n) => [n.key, n.label, n.class, n.rx])).toEqual([
      ["mod:dns", "DNS", "svc-wasi", 0],
      ["mod:routing", "Routing", "geplant", 0],
      ["svc:filter", "filter", "svc-wasi", 12.5],
      ["svc:", "", "svc-wasi", 0],
    ]);
  });

  test("tunnels: peer addresses by name, the site and the server apart, the rest by code point", () => {
    const m = flow_model(state({}, {
      tunnels: [
        { name: "10.66.0.11", rx: 1, up: true },
        { name: "Brenzfeld", rx: 5 },
        { name: "Brenzfeld", rx: 7, up: true },
        { name: "10.66.0.2", rx: 3, up: true },
        { name: "\u{1F600}x", rx: 1 },
        { name: "\uFF21", rx: 1 },
        { name: "Alpha", rx: 1 },
      ],
    }));
    expect(m.listed.map((t) => t.name)).toEqual(["Alpha", "vrena", "\uFF21", "\u{1F600}x"]);
    expect([m.site.rx, m.site.up, m.server.name, m.server.up]).toEqual([7, true, "Morrack", true]);
    expect(m.totals.endpoints).toBe(7);
    const keys = flow_feed(m).edges.map((e) => e.key);
    expect(keys.slice(2)).toEqual(["tun:vrena", "ex:brez", "ex:brez", "ex:office", "tun:\u{1F600}x", "tun:\uFF21", "tun:Alpha"]);
  });

  test("a missing server tunnel is offline and draws only its mesh edge; a peer named Morrack is the server", () => {
    const doc = svg_of(state());
    expect(doc.querySelector('[data-knoten="srv:morrack"]')!.getAttribute("class")).toBe("kn geplant");
    expect(doc.querySelector('[data-knoten="srv:morrack"] .kn-w')!.textContent).toBe("offline");
    const up = svg_of(state({}, { tunnels: [{ name: "10.66.0.2", rx: 1500, up: true }] }));
    expect(up.querySelector('[data-knoten="srv:morrack"]')!.getAttribute("class")).toBe("kn mrv");
    expect(up.querySelector('[data-knoten="srv:morrack"] .kn-w')!.textContent).toBe("1.5 kB/s");
    expect(up.querySelector('[data-knoten^="tun:"]')).toBeNull();
    expect(up.querySelector("#e-mesh")!.getAttribute("d")).toBe("M322.0,72.0 C244.0,98.0 244.0,70.0 322.0,95.0");
    expect(up.querySelector("#e-mesh")!.parentElement!.getAttribute("data-kante")).toBe("ex:office");
  });

  test("a guest named like a listed tunnel is drawn as an edge to that tunnel, not in the guest column", () => {
    const s = state({}, {
      ...office(lease("10.30.0.20", "vrena", 50), lease("10.30.0.21", "", 10), lease("10.30.0.22", "drucker", 0.2, 0, "fremd")),
      tunnels: [{ name: "10.66.0.11", rx: 9, up: true }],
    });
    const m = flow_model(s);
    expect(m.guest_column.map((g) => [g.key, g.label, g.class])).toEqual([
      ["of:10.30.0.21", "10.30.0.21", "on"],
      ["of:10.30.0.22", "drucker", "fremd"],
    ]);
    expect([m.office.rx, m.guests.length]).toEqual([60.2, 3]);
    const doc = svg_of(s);
    expect(doc.querySelector("#e-sl0")!.parentElement!.getAttribute("data-kante")).toBe("of:10.30.0.20");
    expect(doc.querySelector("#e-sl0")!.getAttribute("d")).toBe(edge_path(335, 71.5, 407, 137));
    expect(doc.querySelector('[data-knoten="of:10.30.0.20"]')).toBeNull();
    expect(doc.querySelector('[data-knoten="tun:vrena"]')!.getAttribute("class")).toBe("kn kr vpn");
    expect([...doc.querySelectorAll(".ekanten > g > path")].map((p) => p.id)).toEqual([
      "e-woff", "e-wan", "e-brez", "e-mesh", "e-of0", "e-of1", "e-sl0", "e-sw0",
    ]);
  });

  test("the feed lists every link with its rates; a value that is not finite is null", () => {
    const m = flow_model(state(
      { clients: [{ ip: "10.0.0.1", rx: "HUGE", tx: 2 }] },
      { ...office(lease("10.30.0.20", "pc", 3, 4)), tunnels: [{ name: "10.66.0.12", rx: 5, tx: 6 }] },
    ));
    expect(flow_feed(m)).toEqual({
      dienste: true,
      edges: [
        { key: "wan", rx: null, tx: 8 },
        { key: "wan:office", rx: 3, tx: 4 },
        { key: "tun:tolk", rx: 5, tx: 6 },
        { key: "of:10.30.0.20", rx: 3, tx: 4 },
        { key: "10.0.0.1", rx: null, tx: 2 },
      ],
    });
  });
});

describe("topology key", () => {
  const base = {
    live: { clients: [client("10.0.0.1", 10), client("10.0.0.2", 5, 0, "online", "nas")], modules: [{ n: "dns", r: true }] },
    info: { ...office(lease("10.30.0.20", "pc", 1)), tunnels: [{ name: "10.66.0.11", rx: 1 }] },
  };
  const key = (live: object, info: object) => topology_key(flow_model(state(live, info)));

  test("rates, reachability and order do not change it; a new, gone or renamed node does", () => {
    const k = key(base.live, base.info);
    expect(k).toBe("mrv,srv:morrack,gw:home,gw:office,gw:brez,of:10.30.0.20,tun:vrena,10.0.0.1,10.0.0.2,mod:dns");
    const rates_only = {
      clients: [client("10.0.0.2", 900, 10, "weg", "nas"), client("10.0.0.1", 0)],
      modules: [{ n: "dns", r: false }],
    };
    expect(key(rates_only, { ...office(lease("10.30.0.20", "pc", 7e6)), tunnels: [{ name: "10.66.0.11", rx: 9e9 }] })).toBe(k);
    expect(key({ ...base.live, clients: [...base.live.clients, client("10.0.0.3", 0)] }, base.info)).not.toBe(k);
    expect(key({ ...base.live, clients: [client("10.0.0.1", 10)] }, base.info)).not.toBe(k);
    expect(key(base.live, { ...base.info, tunnels: [{ name: "10.66.0.12" }] })).not.toBe(k);
    expect(topology_key(undefined)).toBe("");
  });
});

describe("flow_svg", () => {
  test("the empty map, whole", () => {
    expect(flow_svg(flow_model(state()))).toBe(
      '<svg viewBox="0 0 900 186" class="mapsvg" id="netzkarte" role="img"><g class="ekanten">' +
        '<g class="kante" data-kante="wan:office"><path id="e-woff" class="ek" d="M108.0,58.0 C191.6,58.0 271.2,58.0 307.0,58.0" style="--w:1.0px"/></g>' +
        '<g class="kante" data-kante="wan"><path id="e-wan" class="ek" d="M108.0,110.0 C191.6,110.0 271.2,110.0 307.0,110.0" style="--w:1.0px"/></g>' +
        '<g class="kante" data-kante="ex:brez"><path id="e-brez" class="ek" d="M108.0,156.0 C191.6,156.0 271.2,110.0 307.0,110.0" style="--w:1.0px"/></g>' +
        '<g class="kante" data-kante="ex:office"><path id="e-mesh" class="ek" d="M322.0,72.0 C244.0,98.0 244.0,70.0 322.0,95.0" style="--w:1.0px"/></g>' +
        '</g><g class="eknoten">' +
        '<g class="kn geplant" data-knoten="gw:office" transform="translate(96.0,58.0)"><circle class="kn-b" r="9.0"/><text class="kn-s" y="5">&#9729;</text><text class="kn-n" y="27.0">5G · CGNAT</text><text class="kn-w" y="40.0">nur aus</text></g>' +
        '<g class="kn wan" data-knoten="gw:home" transform="translate(96.0,110.0)"><circle class="kn-b" r="9.0"/><text class="kn-s" y="5">&#9729;</text><text class="kn-n" y="27.0">198.51.100.23</text><text class="kn-w" y="40.0">—</text></g>' +
        '<g class="kn geplant" data-knoten="gw:brez" transform="translate(96.0,156.0)"><circle class="kn-b" r="8.0"/><text class="kn-s" y="5">&#9729;</text><text class="kn-n" y="26.0">203.0.113.40</text><text class="kn-w" y="39.0">Brez · wg1</text></g>' +
        '<g class="kn geplant" data-knoten="srv:morrack" transform="translate(322.0,58.0)"><circle class="kn-b" r="13.0"/><text class="kn-s" y="5">&#9670;</text><text class="kn-n" y="31.0">Morrack</text><text class="kn-w" y="44.0">offline</text></g>' +
        '<g class="kn mrv" data-knoten="mrv" transform="translate(322.0,110.0)"><circle class="kn-b" r="14.0"/><text class="kn-s" y="5">&#9670;</text><text class="kn-n" y="32.0">Miravex</text><text class="kn-w" y="45.0"></text></g>' +
        "</g></svg>",
    );
  });

  test("frame texts cannot open an element or an attribute", () => {
    const evil = '"><script>x</script><g onload="y';
    const doc = svg_of(state(
      { clients: [client(evil, 5, 0, "online", evil)], kt: [{ p: evil, po: "80" }], rt: [{ a: true, z: ":80" }] },
      { ip: evil, tunnels: [{ name: evil, up: true }], ...office(lease(evil, evil, 1)) },
    ));
    expect(doc.querySelector("parsererror")).toBeNull();
    expect(doc.querySelectorAll("script, [onload]")).toHaveLength(0);
    expect(doc.querySelector('[data-knoten="mrv"] .kn-w')!.textContent).toBe(evil);
    const knots = [...doc.querySelectorAll("[data-knoten]")].map((g) => g.getAttribute("data-knoten"));
    expect(knots).toEqual(expect.arrayContaining([`ct:${evil}`, `tun:${evil}`, evil]));
  });
});

describe("FlowMapView", () => {
  let calls: [string, unknown?][];
  let frames: Map<number, FrameRequestCallback>;
  let next = 0;
  let page: ReturnType<typeof mount>;
  const $ = (sel: string) => page.root.querySelector(sel) as HTMLElement | null;
  const run_frames = () => {
    const due = [...frames.values()];
    frames.clear();
    for (const f of due) f(performance.now());
  };

  beforeEach(() => {
    calls = [];
    frames = new Map();
    (window as unknown as { NZFX: unknown }).NZFX = {
      start: () => calls.push(["start"]),
      stop: () => calls.push(["stop"]),
      apply: (p: unknown) => calls.push(["apply", p]),
    };
    vi.stubGlobal("requestAnimationFrame", (f: FrameRequestCallback) => (frames.set(++next, f), next));
    vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
  });
  afterEach(() => {
    page?.dispose();
    vi.unstubAllGlobals();
    delete (window as unknown as { NZFX?: unknown }).NZFX;
  });

  const tiles = () => [...page.root.querySelectorAll(".tile")].map((t) => [...t.children].map((c) => c.textContent));

  test("before the first frame: zero tiles, an empty holder, the canvas and the legend", () => {
    const [frame] = createSignal<GatewayState | undefined>(undefined);
    page = mount(() => <FlowMapView frame={frame} />);
    expect(tiles()).toEqual([
      ["Herunter", "0 B/s", "alles zusammen"],
      ["Hinauf", "0 B/s", "alles zusammen"],
      ["Endpunkte", "0", "Geräte · Tunnel · Container"],
      ["Aktiv", "0", "bewegen gerade Daten"],
    ]);
    expect($(".mapholder")!.innerHTML).toBe("");
    expect($(".karte > .mapwrap > .mapholder + canvas.mapfx#netzcanvas")!.getAttribute("aria-hidden")).toBe("true");
    expect($(".facet.wide > .lgs")!.textContent).toBe("herunterhinauf1 Partikel = 1.0 kB");
    expect(calls.filter((c) => c[0] === "apply")).toEqual([]);
  });

  test("every frame feeds the script; only a new topology replaces the SVG and restarts it", () => {
    const [frame, set_frame] = createSignal<GatewayState | undefined>(undefined);
    page = mount(() => <FlowMapView frame={frame} />);
    run_frames();
    calls = [];
    const s1 = state({ clients: [client("10.0.0.1", 1500, 500, "online", "pc")] });
    set_frame(s1);
    expect(calls).toEqual([["apply", flow_feed(flow_model(s1))]]);
    run_frames();
    expect(calls.slice(1)).toEqual([["start"], ["apply", flow_feed(flow_model(s1))]]);
    const svg = $("#netzkarte");
    expect(svg!.querySelector('[data-knoten="10.0.0.1"]')!.getAttribute("class")).toBe("kn kr on");
    expect(tiles().map((t) => t[1])).toEqual(["1.5 kB/s", "500 B/s", "1", "1"]);

    calls = [];
    set_frame(state({ clients: [client("10.0.0.1", 9e6, 0, "weg", "pc")] }));
    run_frames();
    expect(calls.map((c) => c[0])).toEqual(["apply"]);
    expect($("#netzkarte")).toBe(svg);
    expect(svg!.querySelector('[data-knoten="10.0.0.1"]')!.getAttribute("class")).toBe("kn kr on");
    expect(tiles().map((t) => t[1])).toEqual(["9.0 MB/s", "0 B/s", "1", "1"]);

    calls = [];
    set_frame(state({ clients: [client("10.0.0.1", 1), client("10.0.0.2", 1)] }));
    expect($("#netzkarte")).not.toBe(svg);
    expect(calls.map((c) => c[0])).toEqual(["apply"]);
    run_frames();
    // Reading the new map forgets the rates: they follow the start at once.
    expect(calls.map((c) => c[0])).toEqual(["apply", "start", "apply"]);
  });

  test("leaving the view stops the animation and drops a start not yet run", () => {
    const [frame] = createSignal<GatewayState | undefined>(state());
    page = mount(() => <FlowMapView frame={frame} />);
    page.dispose();
    run_frames();
    expect(calls.map((c) => c[0])).toEqual(["apply", "stop"]);
  });
});

describe("realistic frames from the simulated gateway", () => {
  const generator = join(__dirname, "..", "..", "tests", "peers", "identity", "lib", "frames.mjs");
  // `count` frames `step` seconds apart, from the generator the simulated gateway streams.
  const generate = (count: number, options: object = {}, step = 1) =>
    execFileSync(
      process.execPath,
      [
        "--input-type=module",
        "-e",
        `const g = await import(${JSON.stringify(generator)});
         const net = g.createNetwork({ seed: 7, points: 5, ...${JSON.stringify(options)} });
         for (let i = 0; i < ${count}; i++) { g.advance(net, ${step}); console.log(g.frameText(net, ${JSON.stringify(options)})); }`,
      ],
      { encoding: "utf8", maxBuffer: 1 << 26 },
    )
      .split("\n")
      .filter((line) => line !== "");

  test("ten minutes of frames: the map is rebuilt exactly when its topology changes, fed every frame", () => {
    const texts = generate(120, {}, 5);
    const states = texts.map((t) => read_gateway_state(t)!);
    const keys = states.map((s) => topology_key(flow_model(s)));
    const changes = keys.filter((k, i) => i > 0 && k !== keys[i - 1]).length;
    expect(changes).toBeGreaterThan(0);
    expect(changes).toBeLessThan(60);

    const applied: unknown[] = [];
    (window as unknown as { NZFX: unknown }).NZFX = { start() {}, stop() {}, apply: (p: unknown) => applied.push(p) };
    const [frame, set_frame] = createSignal<GatewayState | undefined>(undefined);
    const page = mount(() => <FlowMapView frame={frame} />);
    let replaced = 0;
    let shown: Element | null = null;
    for (const s of states) {
      set_frame(s);
      const svg = page.root.querySelector("#netzkarte");
      if (svg !== shown) replaced++;
      shown = svg;
    }
    expect(replaced).toBe(changes + 1);
    expect(applied).toHaveLength(120);
    const last = flow_model(states[119]);
    const edges = 4 + last.guest_column.length + last.nodes.length + last.listed.length + last.tunneled.filter(Boolean).length;
    expect(page.root.querySelectorAll(".kante")).toHaveLength(edges);
    expect(page.root.querySelector(".tile .tnum")!.textContent).toMatch(/^\d+(\.\d)? (B|kB|MB|GB)\/s$/);
    page.dispose();
    delete (window as unknown as { NZFX?: unknown }).NZFX;
  }, 60_000);

  test("with 150 devices only the 96 busiest are drawn, so the topology changes with nearly every frame", () => {
    const states = generate(5, { clients: 150 }).map((t) => read_gateway_state(t)!);
    const models = states.map(flow_model);
    expect(models.map((m) => m.nodes.filter((n) => !n.key.includes(":")).length)).toEqual([96, 96, 96, 96, 96]);
    expect(models[0].totals.endpoints).toBeGreaterThanOrEqual(150);
    expect(new Set(models.map(topology_key)).size).toBeGreaterThan(1);
  }, 60_000);

  test("its tunnels are the installation's peers: the server's mesh edge is live, the site is up, workers by name", () => {
    const [text] = generate(1);
    const model = flow_model(read_gateway_state(text)!);
    expect(model.server).toMatchObject({ name: "Morrack", up: true });
    expect(model.site).toMatchObject({ name: "Brenzfeld", up: true });
    expect(model.listed.map((t) => t.name)).toEqual(["tolk", "vrena", "ysmir"]);
    expect(model.tunneled.map((g) => g?.label)).toEqual([undefined, "vrena", undefined]);
    const doc = new DOMParser().parseFromString(flow_svg(model), "image/svg+xml");
    expect(doc.querySelector('[data-knoten="srv:morrack"]')!.getAttribute("class")).toBe("kn mrv");
    expect(doc.querySelector('[data-knoten="srv:morrack"] .kn-w')!.textContent).toMatch(/^\d+(\.\d)? kB\/s$/);
    expect(doc.querySelector('[data-knoten="gw:brez"]')!.getAttribute("class")).toBe("kn vpn");
  });

  test("a hostile frame opens no element and no attribute in the map", () => {
    const [text] = generate(1, { hostile: true });
    const doc = new DOMParser().parseFromString(flow_svg(flow_model(read_gateway_state(text)!)), "image/svg+xml");
    expect(doc.querySelector("parsererror")).toBeNull();
    expect(doc.querySelectorAll("img, b, script, [onerror], [src]")).toHaveLength(0);
    expect([...doc.querySelectorAll(".kr-n")].some((t) => t.textContent!.includes('<img src=x onerror="alert('))).toBe(true);
  });
});
