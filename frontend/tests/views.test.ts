import { afterEach, describe, expect, test } from "vitest";
import { Language, set_language } from "../src/i18n/language";
import { hosting_view } from "../src/hosting/hosting_view";
import { read_gateway_state, StateReuse, type GatewayState } from "../src/gateway/gateway_state";
import { network_view } from "../src/network/network_view";
import { smooth_path } from "../src/charts/smooth_path";
import { overview_view } from "../src/overview/overview_view";
import { shop_view } from "../src/shop/shop_view";
import { system_view } from "../src/system/system_view";
import { task_rate, tasks_view } from "../src/tasks/tasks_view";
import { parse_json } from "../src/gateway/json/reader";
import { users_view } from "../src/users/users_view";
import { logins_in } from "../src/users/login_list";
import { make_frame, NOW } from "./fixtures/gateway_frame.mjs";
// The simulated gateway's own frame generator: what the real window is fed in the window tests.
import { advance, createNetwork, frameText, HOSTILE as PEER_HOSTILE } from "../../tests/peers/identity/lib/frames.mjs";

type Frame = Record<string, unknown>;

function state_of(frame: Frame): GatewayState {
  const state = read_gateway_state(JSON.stringify(frame));
  if (!state) throw new Error("frame not accepted");
  return state;
}

/** A frame with `live` and `info` as given and no history. */
const small = (live: Frame = {}, info: Frame = {}, series: unknown[] = [], iv = 60) =>
  state_of({ live: { now: NOW, ...live }, info, verlauf: { iv, series } });

/** Every gateway screen: its name and its HTML for a state. */
const SCREENS: [string, (s: GatewayState) => string][] = [
  ["uebersicht", overview_view],
  ["tasks", tasks_view],
  ...["hosting", "hosting_docker"].map((id): [string, (s: GatewayState) => string] => [id, (s) => hosting_view(id, s)]),
  ...["shop", "shop_produkte", "shop_erfassung", "shop_datev"].map((id): [string, (s: GatewayState) => string] => [id, (s) => shop_view(id, s)]),
  ...["users", "users_gruppen"].map((id): [string, (s: GatewayState) => string] => [id, (s) => users_view(id, s)]),
  ...["system", "system_dienst", "system_log"].map((id): [string, (s: GatewayState) => string] => [id, (s) => system_view(id, s)]),
  ...[
    "netzwerk",
    "netzwerk_dns",
    "netzwerk_dns_zonen",
    "netzwerk_dns_block",
    "netzwerk_dhcp",
    "netzwerk_dhcp_pool",
    "netzwerk_vpn",
    "netzwerk_vpn_weiche",
  ].map((id): [string, (s: GatewayState) => string] => [id, (s) => network_view(id, s)]),
];

const dom = (text: string) => {
  const el = document.createElement("div");
  el.innerHTML = text;
  return el;
};
const el_of = (text: string, sel: string) => dom(text).querySelector(sel);
const texts_of = (text: string, sel: string) => [...dom(text).querySelectorAll(sel)].map((e) => e.textContent);

afterEach(() => set_language(Language.German));

describe("every screen from one realistic frame", () => {
  const state = state_of(make_frame());
  test.each(SCREENS)("%s", async (name, view) => {
    await expect(view(state)).toMatchFileSnapshot(`./__snapshots__/views/${name}.html`);
  });
});

describe("a hostile frame creates no element and no attribute", () => {
  const HOSTILE = `<img src=x onerror="alert(1)">&amp;'"><script>alert(2)</script>`;
  // State words stay, so that every branch of the screens (links, chips, tables) is drawn.
  const KEEP = new Set(["z", "kind", "za", "ve", "st", "source", "key", "unit", "n"]);
  function with_texts(v: unknown, text: (s: string) => string, key = ""): unknown {
    if (typeof v === "string") return KEEP.has(key) && !v.includes(" ") ? v : text(v);
    if (Array.isArray(v)) return v.map((x) => with_texts(x, text, key));
    if (v && typeof v === "object") return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, with_texts(x, text, k)]));
    return v;
  }
  const base = make_frame();
  const shop = (base.live as Frame).shop as { b: Frame[] };
  shop.b.push({ nr: "J-1", tr: "123", tu: "javascript:alert(3)" }, { nr: "J-2", tr: "124", tu: " JavaScript:alert(4)" });
  const hostile = state_of(with_texts(base, (s) => s + HOSTILE) as Frame);
  const plain = state_of(with_texts(base, (s) => s + "x") as Frame);
  const shape = (el: Element): string[] =>
    [...el.querySelectorAll("*")].map((e) => `${e.tagName}[${e.getAttributeNames().join(",")}]`);

  test.each(SCREENS)("%s", (_name, view) => {
    const shown = dom(view(hostile));
    expect(shape(shown)).toEqual(shape(dom(view(plain))));
    expect(shown.querySelector("script, img:not(.pbild), [onerror]")).toBeNull();
    for (const a of shown.querySelectorAll("a")) expect(a.getAttribute("href")).toMatch(/^https?:\/\//);
  });

  test("the texts arrive as they were written, in text and attributes", () => {
    const orders = dom(shop_view("shop", hostile));
    expect(orders.querySelector("tbody tr b")!.textContent).toBe(`B-20250${HOSTILE}`);
    const blocklist = dom(network_view("netzwerk_dns_block", hostile));
    expect(blocklist.querySelector("[data-block]")!.getAttribute("data-block")).toBe(`ads.example${HOSTILE}`);
  });
});

describe("the simulated gateway's frames", () => {
  const net = createNetwork({ seed: 5, now: NOW, clients: 150 });
  advance(net, 90);
  const plain = read_gateway_state(frameText(net))!;
  const hostile = read_gateway_state(frameText(net, { hostile: true }))!;
  // Its hostile form also spoils the state words, so the screens differ in shape from the plain
  // ones; what must hold is that none of its markup became an element or an attribute.
  test.each(SCREENS)("%s: drawn, and its hostile form injects nothing", (_name, view) => {
    expect(dom(view(plain)).querySelector("section.view")).not.toBeNull();
    const shown = dom(view(hostile));
    expect(shown.querySelector("script, img:not(.pbild), [onerror]")).toBeNull();
    expect(shown.innerHTML).not.toContain("<b>\"x\"</b>");
  });
  test("its texts arrive whole", () => {
    expect(dom(overview_view(hostile)).textContent).toContain(PEER_HOSTILE);
  });
});

describe("overview", () => {
  const cases: [string, Frame, string, string[]][] = [
    ["a running dns entry among stopped ones lights the resolver", { modules: [{ n: "dns", r: false }, { n: "dns", r: true }] }, "Olvenne", ["ok", "läuft"]],
    ["no dns module", {}, "Olvenne", ["off", "gestoppt"]],
    ["policy written as a text is not set", { policy: "true" }, "Praxil", ["off", "Fallback"]],
    ["dhcp running in shadow mode", { modules: [{ n: "dhcp", r: true }], shadow: true }, "Sundral", ["warn", "Shadow"]],
    ["dhcp running", { modules: [{ n: "dhcp", r: true }], shadow: "yes" }, "Sundral", ["ok", "aktiv"]],
    ["dhcp enabled but not running", { modules: [{ n: "dhcp", e: true }], shadow: true }, "Sundral", ["off", "gestoppt"]],
  ];
  test.each(cases)("%s", (_name, live, daemon, [lamp, state]) => {
    const row = [...dom(overview_view(small(live))).querySelectorAll(".daemon")].find((d) => d.querySelector(".name")!.textContent === daemon)!;
    expect(row.querySelector(".dot")!.className).toBe(`dot ${lamp}`);
    expect(row.querySelector(".st")!.textContent).toBe(state);
  });

  const uptimes: [unknown, string][] = [
    [93784, "1d 02h 03m 04s"],
    ["3 Tage", "3 Tage"],
    ["", "0s"],
    [-5, "0s"],
  ];
  test.each(uptimes)("uptime %s", (uptime, shown) => {
    expect(texts_of(overview_view(small({ uptime })), ".row .v")[2]).toBe(shown);
  });

  test("an uptime written with a fraction counts as no count", () => {
    const state = read_gateway_state(`{"live":{"uptime":93784.0},"verlauf":{"series":[]}}`)!;
    expect(texts_of(overview_view(state), ".row .v")[2]).toBe("0s");
    expect(texts_of(system_view("system_dienst", state), ".row .v")[2]).toBe("—");
  });
});

describe("hosting", () => {
  test("only the kinds wasi and docker are listed, upper-cased", () => {
    const html = hosting_view("hosting", small({}, { services: [{ name: "a", kind: "wasi", calls: 2.25 }, { name: "b", kind: "Wasi" }, { name: "c", kind: "docker", active: true, rate: 1500 }, { name: "d", kind: "docker" }] }));
    expect(texts_of(html, ".h-name")).toEqual(["a", "c", "d"]);
    expect(texts_of(html, ".h-art")).toEqual(["WASI", "DOCKER", "DOCKER"]);
    expect(texts_of(html, ".h-last")).toEqual(["2.3 Aufrufe/s", "1.5 kB/s", "—"]);
    expect(texts_of(html, ".kachel-w")).toEqual(["1", "0 / 0", "0"]);
  });

  test("stacks and containers", () => {
    const html = hosting_view(
      "hosting_docker",
      small({
        sp: [{ n: "s", z: "partial", l: 3, g: 3 }, { n: "t", z: "partial", l: 1, g: 2 }],
        kt: [
          { n: "a", z: "running", g: NOW - 3661, c: 1.25, m: 2_500_000, nu: 2, p: "web" },
          { n: "b", z: "exited", g: NOW + 10, c: -5, m: -7 },
        ],
      }),
    );
    expect([...dom(html).querySelectorAll(".srow .dot")].map((d) => d.className)).toEqual(["dot ok", "dot warn"]);
    expect(texts_of(html, ".s-mit")).toEqual(["3 / 3 laufen", "1 / 2 laufen"]);
    expect(texts_of(html, ".k-name")).toEqual(["aweb", "b"]);
    expect(texts_of(html, ".k-zeit")).toEqual(["1h 01m 01s", "—"]);
    expect(texts_of(html, ".k-neu")).toEqual(["2×", "—"]);
    expect(texts_of(html, ".k-ports")).toEqual(["—", "—"]);
    // CPU sums to a negative value and counts as 0; memory likewise
    expect(texts_of(html, ".kachel-w")).toEqual(["1 / 2", "0.0 %", "2.5 MB", "2"]);
  });
});

describe("tasks", () => {
  const rates: [Frame, string][] = [
    [{ au: true, tk: 7200 }, "alle 2 h"],
    [{ au: true, tk: 5400 }, "alle 90 min"],
    [{ au: true, tk: 172800 }, "alle 2 d"],
    [{ au: true, tk: 86401 }, "alle 86401 s"],
    [{ au: true, tk: 0 }, "alle 0 s"],
    [{ au: false, tk: 60 }, "nur auf Knopfdruck"],
  ];
  test.each(rates)("rate of %o", (task, text) => {
    expect(task_rate(parse_json(JSON.stringify(task))!)).toBe(text);
  });

  test("chips, runs, messages and counts follow the first rule that applies", () => {
    const html = tasks_view(
      small({
        tk: [
          { n: "l", l: true, a: false },
          { n: "p", a: false, zl: NOW - 5, e: false },
          { n: "w", a: true, au: true, zl: 0, na: NOW + 60 },
          { n: "e", a: true, zl: NOW - 60, e: false, me: "kaputt" },
          { n: "r", a: true, au: true, zl: NOW - 60, e: true, na: NOW - 1 },
        ],
      }),
    );
    expect(texts_of(html, ".a-zust")).toEqual(["läuft …", "angehalten", "wartet", "Fehler", "bereit"]);
    expect(texts_of(html, ".a-zeit")).toEqual(["—", "—", "vor 5s", "—", "—", "in 1m 00s", "vor 1m 00s", "—", "vor 1m 00s", "jetzt"]);
    expect([...dom(html).querySelectorAll("[class^=a-meld]")].map((e) => `${e.className}:${e.textContent}`)).toEqual([
      "a-meld:—",
      "a-meld warn:—",
      "a-meld:—",
      "a-meld warn:kaputt",
      "a-meld:—",
    ]);
    expect(texts_of(html, ".kachel-w")).toEqual(["5", "2", "2"]);
  });
});

test("system log: an event at now reads gerade; without now no time", () => {
  const events = [{ at: NOW, s: "a" }, { at: NOW - 61, s: "b" }, { at: 0, s: "c" }];
  expect(texts_of(system_view("system_log", small({ events })), ".ev-at")).toEqual(["gerade", "vor 1m 01s", ""]);
  // JSON.stringify would write 1700000000: the frame's own literal is what counts
  const text = JSON.stringify({ live: { now: "NOW", events }, verlauf: { series: [] } }).replace('"NOW"', "1.7e9");
  expect(texts_of(system_view("system_log", read_gateway_state(text)!), ".ev-at")).toEqual(["", "", ""]);
});

describe("network", () => {
  const series = (key: string, points: number[], unit = "") => ({ key, label: key, unit, points });

  test("before the first frame, and for an id not built here", () => {
    expect(network_view("netzwerk", undefined)).toBe('<p class="hint pad">Verbinde mit Miravex …</p>');
    expect(network_view("netzwerk_x<", small())).toBe('<p class="hint pad">Ansicht „netzwerk_x&lt;" wird als Nächstes portiert.</p>');
  });

  test("a stream whose history stays, changes or gets another interval draws what each frame alone draws", () => {
    const with_iv = (frame: Frame, iv: number) => ({ ...frame, verlauf: { ...(frame.verlauf as Frame), iv } });
    const first = make_frame({ tick: 0 });
    const frames = [first, { ...first, live: make_frame({ tick: 5 }).live }, with_iv(first, 30), make_frame({ tick: 1 }), first];
    const reuse = new StateReuse();
    for (const frame of frames) {
      const streamed = read_gateway_state(JSON.stringify(frame), reuse)!;
      expect(network_view("netzwerk", streamed)).toBe(network_view("netzwerk", state_of(frame)));
    }
  });

  test("a series in a tile and in its row: one line, drawn in each place's colour", () => {
    const rx = [3, 9, 4, 12, 7];
    const html = network_view("netzwerk", small({}, {}, [series("rx", rx), series("tx", [5, 1, 5])]));
    const lines = [...dom(html).querySelectorAll("svg.spark path")].map((p) => [p.getAttribute("stroke"), p.getAttribute("d")]);
    const d_rx = smooth_path(rx.map((v, j) => [25 * j, 26 - (24 * v) / 12]));
    const d_tx = smooth_path([5, 1, 5].map((v, j) => [50 * j, 26 - (24 * v) / 5]));
    // tiles rx, tx, dns, online (the last two without points draw nothing), then the rows
    expect(lines).toEqual([["var(--cyan)", d_rx], ["var(--azure)", d_tx], ["var(--teal)", d_rx], ["var(--teal)", d_tx]]);
  });

  const windows: [number, number, number, string][] = [
    [120, 90, 30, "Durchsatz · letzte 1 h"],
    [120, 90, 20, "Durchsatz · letzte 40 min"],
    [0, 0, 60, "Durchsatz · noch keine Daten"],
  ];
  test.each(windows)("rx %s points, dns %s, iv %s: %s", (rx, dns, iv, kicker) => {
    const html = network_view("netzwerk", small({}, {}, [series("rx", Array(rx).fill(1)), series("dns", Array(dns).fill(1))], iv));
    expect(texts_of(html, ".kicker")[0]).toBe(kicker);
    expect(texts_of(html, ".hint").at(-1)).toContain(`alle ${iv} s, ${rx} Punkte je Reihe`);
  });

  test("the blocked share is 0 when no query was counted", () => {
    const html = network_view("netzwerk", small({}, {}, [series("dns", [0, 0]), series("blk", [3, 4])]));
    expect(el_of(html, ".dnum")!.textContent).toBe("0.0");
  });

  test("memory 80 warns, 120 fills the bar; empty history shows zero", () => {
    const html = network_view("netzwerk", small({}, {}, [series("mem", [10, 80]), series("disk", [120])]));
    expect([el_of(html, "#av-mem")!.textContent, el_of(html, "#av-disk")!.textContent]).toEqual(["80 %", "120 %"]);
    expect([...dom(html).querySelectorAll(".bar i")].map((i) => i.getAttribute("style"))).toEqual([
      "width:80.0%;background:var(--warn)",
      "width:100.0%;background:var(--danger)",
    ]);
    const empty = network_view("netzwerk", small());
    expect(el_of(empty, "#av-mem")!.textContent).toBe("0 %");
    expect(el_of(empty, ".reihen")!.textContent).toBe("Noch keine Reihen aufgezeichnet.");
  });

  test("client rates below 1 B/s in sum show the quiet dash", () => {
    const html = network_view("netzwerk_dhcp", small({ clients: [{ rx: 0.4, tx: 0.5 }, { rx: 0.6, tx: 0.5, host: "h" }] }));
    expect(texts_of(html, ".c-rate")).toEqual(["—", "↓1 B/s↑1 B/s"]);
    expect(texts_of(html, ".c-name")).toEqual(["—", "h"]);
  });

  test("DHCP mode: live.shadow when a boolean, else info.dhcp_shadow", () => {
    const mode = (live: Frame, info: Frame) => texts_of(network_view("netzwerk_dhcp_pool", small(live, info)), ".row .v")[1];
    expect(mode({ shadow: "yes" }, { dhcp_shadow: true })).toBe("Shadow (hört nur mit)");
    expect(mode({ shadow: false }, { dhcp_shadow: true })).toBe("aktiv");
  });

  test("zones: A and PTR exactly, delete buttons for own A records only", () => {
    const records = [
      { name: "own", kind: "A", value: "1.2.3.4", source: "manuell" },
      { name: "lower", kind: "a", value: "1.2.3.5", source: "manuell" },
      { name: "ptr", kind: "PTR", value: "own.lan", source: "manuell" },
      { name: "dyn", kind: "A", value: "1.2.3.6" },
    ];
    const html = network_view("netzwerk_dns_zonen", small({}, { records }));
    expect(texts_of(html, ".z-name")).toEqual(["own", "dyn", "ptr"]);
    expect([...dom(html).querySelectorAll("[data-hostdel]")].map((b) => b.getAttribute("data-hostdel"))).toEqual(["own"]);
    expect(texts_of(html, ".z-herkunft")).toEqual(["eigen✕", "DHCP", "eigen"]);
  });

  test("a blocked domain holding a double quote travels escaped in its attributes", () => {
    const html = network_view("netzwerk_dns_block", small({ block: [{ d: 'a"b.example', a: true }] }));
    expect(html).toContain('data-block="a&quot;b.example"');
    expect(el_of(html, "[data-blockdel]")!.getAttribute("data-blockdel")).toBe('a"b.example');
    expect(el_of(html, "[data-block]")!.className).toBe("chip block on");
  });
});

describe("shop", () => {
  const shop = (s: Frame) => small({ shop: s });

  test("without access the orders body is the hint, the tiles still count", () => {
    const html = shop_view("shop", shop({ gr: "kein <Token>", b: [{ za: "AWAITING_PAYMENT", ve: "SHIPPED" }, { ve: "OUT_FOR_DELIVERY" }] }));
    expect(el_of(html, ".facet .hint")!.textContent).toBe("Der Shop-Zugang ist noch nicht eingerichtet: kein <Token>.");
    expect(texts_of(html, ".tnum")).toEqual(["2", "1", "2", "—"]);
  });

  test("order rows: items, exact state words, tracking links", () => {
    const html = shop_view(
      "shop",
      shop({
        ok: true,
        w: "EUR",
        b: [
          { po: [{ m: 2, n: "Kabel" }, {}, {}], za: "paid", tr: "T1", tu: " HTTPS://track.example/1", bt: "9,90" },
          { po: [], za: "PAID", ve: "DELIVERED", tr: "T2", tu: "track.example/2", re: "R-1", ef: NOW - 60 },
          { po: [{ m: 1, n: "Netzteil" }], tr: "", tu: "https://x.example" },
        ],
      }),
    );
    const rows = [...dom(html).querySelectorAll("tbody tr")].map((tr) => [...tr.children].map((td) => td.textContent));
    expect(rows.map((r) => r[2])).toEqual(["2 × Kabel u. a.", "—", "1 × Netzteil"]);
    expect(rows.map((r) => r[3])).toEqual(["9,90 EUR", " EUR", " EUR"]);
    expect(rows.map((r) => r[4])).toEqual(["—", "Bezahlt", "—"]);
    expect(rows.map((r) => r[6])).toEqual(["T1", "T2", "—"]);
    expect(rows.map((r) => r[7])).toEqual(["——", "R-1vor 1m 00s", "——"]);
    expect([...dom(html).querySelectorAll("a")].map((a) => a.getAttribute("href"))).toEqual([" HTTPS://track.example/1"]);
  });

  test("a stream whose orders stay while the clock, the currency or the language moves draws what each frame alone draws", () => {
    const at = (tick: number, change: (shop: Frame) => Frame = (shop) => shop) => {
      const frame = make_frame({ orders: 12, tick });
      const live = frame.live as Frame;
      return { ...frame, live: { ...live, shop: change(live.shop as Frame) } };
    };
    const one_paid = (shop: Frame) => ({ ...shop, b: (shop.b as Frame[]).map((o, i) => (i === 3 ? { ...o, za: "PAID" } : o)) });
    const steps: [Language, Frame][] = [
      [Language.German, at(0)],
      [Language.German, at(1)],
      [Language.German, at(4000)],
      [Language.German, at(4001, (shop) => ({ ...shop, w: "CHF" }))],
      [Language.English, at(4002, (shop) => ({ ...shop, w: "CHF" }))],
      [Language.Romanian, at(4003, (shop) => ({ ...shop, w: "CHF" }))],
      [Language.German, at(4004, one_paid)],
      [Language.German, at(4005, one_paid)],
      [Language.German, at(4006)],
    ];
    const reuse = new StateReuse();
    for (const [language, frame] of steps) {
      set_language(language);
      const streamed = read_gateway_state(JSON.stringify(frame), reuse)!;
      expect(shop_view("shop", streamed)).toBe(shop_view("shop", state_of(frame)));
    }
  });

  test("products: tax only from a text, dashes for the rest", () => {
    const html = shop_view("shop_produkte", shop({ p: [{ ak: true, st: "19", bi: "https://i.example/a.png" }, { st: 19 }] }));
    expect(texts_of(html, "tbody td:last-child")).toEqual(["19 %", "—"]);
    expect(texts_of(html, ".chip")).toEqual(["aktiv", "aus"]);
    expect(texts_of(html, ".tnum")).toEqual(["2", "1", "—"]);
  });

  test("capture lists only the text findings; DATEV follows access", () => {
    expect(texts_of(shop_view("shop_erfassung", shop({ bef: ["Lücke", 5] })), "li")).toEqual(["Lücke"]);
    expect(el_of(shop_view("shop_datev", shop({})), ".hint")!.textContent).toBe("Kein Shop-Zugang hinterlegt.");
  });
});

describe("users", () => {
  const users = small({
    nu: [
      { an: "a,b", ak: false, ab: " ", po: "\t" },
      { an: "c", ak: false, ab: "IT" },
      { az: "Ohne Login", ak: false, ab: "IT", po: "Chef" },
      { an: "d", ak: true, gr: ["x", 1, "y"] },
    ],
    gr: [{ n: "admins", g: true, m: 2 }, { n: "alle" }],
  });

  test("lamps, chips and the unlock-all button", () => {
    const html = users_view("users", users);
    const button = el_of(html, "[data-zqn-entsperren]")!;
    expect(logins_in(button.getAttribute("data-zqn-entsperren")!)).toEqual(["a,b", "c"]);
    expect([button.textContent, button.getAttribute("title")]).toEqual(["Alle entsperren (2)", "Alle 2 gesperrten Konten entsperren"]);
    const chips = [...dom(html).querySelectorAll("[data-zqn-aktiv]")];
    expect(chips.map((c) => [c.getAttribute("data-zqn-aktiv"), c.className, c.textContent])).toEqual([
      ["a,b", "chip block", "gesperrt"],
      ["c", "chip block", "gesperrt"],
      ["", "chip block", "gesperrt"],
      ["d", "chip block on", "aktiv"],
    ]);
    expect([...dom(html).querySelectorAll(".b-name .dot")].map((d) => d.getAttribute("title"))).toEqual([
      "gesperrt oder Einladung nicht angenommen",
      "gesperrt oder Einladung nicht angenommen",
      "gesperrt oder Einladung nicht angenommen",
      "nutzbar",
    ]);
    expect(texts_of(html, ".b-org")).toEqual(["—", "IT", "IT · Chef", "—"]);
    expect(texts_of(html, ".b-grp")).toEqual(["—", "—", "—", "xy"]);
  });

  test("no locked account leaves the button's place empty", () => {
    expect(el_of(users_view("users", small({ nu: [{ an: "d", ak: true }] })), ".dns-neu")!.innerHTML).toBe("");
  });

  test("groups: the protected tag, dashes and counts", () => {
    const html = users_view("users_gruppen", users);
    expect(texts_of(html, ".g-name")).toEqual(["adminsgeschützt", "alle"]);
    expect(texts_of(html, ".g-besch")).toEqual(["—", "—"]);
    expect(texts_of(html, ".g-mit")).toEqual(["2", "0"]);
  });

  test("the texts follow the page language", () => {
    set_language(Language.English);
    expect(el_of(users_view("users", users), "h2")!.textContent).not.toBe("Userverwaltung · Benutzer");
  });
});
