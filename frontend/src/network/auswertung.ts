// The Auswertung screen of the Netzwerk tab: tiles, throughput and DNS charts, the blocked
// share, the state of the box and every recorded series.

import { area_chart, type ChartLine } from "../charts/area_chart";
import { largest } from "../charts/compact_max";
import { donut_chart, level_bar } from "../charts/gauges";
import { sparkline_drawn, sparkline_path } from "../charts/sparkline";
import { fixed, whole } from "../format/decimals";
import { format_rate } from "../format/rate";
import { html, type Html } from "../markup/html";
import { series_named, type ChartSeries, type GatewayState } from "../gateway/gateway_state";

const NO_POINTS: readonly number[] = [];
const points = (state: GatewayState, key: string) => series_named(state, key)?.points ?? NO_POINTS;
const current = (p: readonly number[]) => (p.length === 0 ? 0 : p[p.length - 1]);
const peak = (p: readonly number[]) => largest(p, 0);

// A series taken over from the last frame is the same array (read values are never changed), so
// its drawings are taken over too: most frames leave the history as it was. A series drawn in
// two colours (a tile's and its row's) has its path made once.
const sparks = new WeakMap<readonly number[], { path: string; lines: Map<string, Html> }>();
const charts = new WeakMap<readonly number[], { key: string; b: readonly number[]; chart: Html }>();

function spark(points: readonly number[], colour: string): Html {
  let drawn = sparks.get(points);
  if (drawn === undefined) sparks.set(points, (drawn = { path: sparkline_path(points), lines: new Map() }));
  let line = drawn.lines.get(colour);
  if (line === undefined) drawn.lines.set(colour, (line = sparkline_drawn(drawn.path, colour)));
  return line;
}

function chart(id: string, a: ChartLine, b: ChartLine, unit: string, iv: number): Html {
  const key = JSON.stringify([id, a.label, a.colour, b.label, b.colour, unit, iv]);
  const kept = charts.get(a.points);
  if (kept !== undefined && kept.key === key && kept.b === b.points) return kept.chart;
  const drawn = area_chart(id, a, b, unit, iv);
  charts.set(a.points, { key, b: b.points, chart: drawn });
  return drawn;
}

function tile(label: string, id: string, value: string, line: Html, foot: string): Html {
  return html`<div class="tile"><p class="tlab">${label}</p><p class="tnum" id=${id}>${value}</p>${line}<p class="tfoot">${foot}</p></div>`;
}

function window_text(seconds: number): string {
  if (seconds === 0) return "noch keine Daten";
  if (seconds >= 3600) return `letzte ${Math.floor(seconds / 3600)} h`;
  return `letzte ${Math.floor(seconds / 60)} min`;
}

function sum(p: readonly number[]): number {
  let s = 0;
  for (let i = 0; i < p.length; i++) s += p[i];
  return s;
}

function load_text(v: number): string {
  return v >= 100 ? whole(v) : v >= 10 ? fixed(v, 1) : fixed(v, 2);
}

function series_row(s: ChartSeries): Html {
  return html`<div class="rrow"><span class="rname">${s.label}</span><span class="rval">${format_rate(current(s.points), s.unit)}</span><span class="rval">${format_rate(peak(s.points), s.unit)}</span><span class="rspark">${spark(s.points, "var(--teal)")}</span></div>`;
}

export function auswertung_view(state: GatewayState): Html {
  const rx = points(state, "rx");
  const tx = points(state, "tx");
  const dns = points(state, "dns");
  const blk = points(state, "blk");
  const online = points(state, "online");
  const iv = state.iv;
  const n = Math.max(rx.length, dns.length);
  const tiles = [
    tile("Empfangen", "av-rx", format_rate(current(rx), "B/s"), spark(rx, "var(--cyan)"), "aktuell"),
    tile("Gesendet", "av-tx", format_rate(current(tx), "B/s"), spark(tx, "var(--azure)"), "aktuell"),
    tile("DNS-Anfragen", "av-dns", whole(current(dns)), spark(dns, "var(--accent)"), "je Minute"),
    tile("Geräte online", "av-online", whole(current(online)), spark(online, "var(--ok)"), "erreichbar laut Nachbartabelle"),
  ];
  const throughput = chart(
    "tp",
    { label: "Empfangen", colour: "var(--cyan)", points: rx },
    { label: "Gesendet", colour: "var(--azure)", points: tx },
    "B/s",
    iv,
  );
  const dns_chart = chart(
    "dns",
    { label: "Anfragen", colour: "var(--accent)", points: dns },
    { label: "Geblockt", colour: "var(--danger)", points: blk },
    "1/min",
    iv,
  );
  const dns_sum = sum(dns);
  const share = dns_sum > 0 ? (sum(blk) / dns_sum) * 100 : 0;
  const mem = current(points(state, "mem"));
  const disk = current(points(state, "disk"));
  const all =
    state.series.length === 0
      ? html`<p class="hint">Noch keine Reihen aufgezeichnet.</p>`
      : html`<div class="rrow rhead"><span>Reihe</span><span>jetzt</span><span>Spitze</span><span>Verlauf</span></div>${state.series.map(series_row)}`;
  return html`<section class="view"><div class="viewhead"><p class="sigil">Terwyn · Chronist</p><h2>Auswertung</h2><p class="lede">Was über die Zeit passiert ist — Durchsatz, Auflösung, Zustand.</p></div><div class="tiles">${tiles}</div><section class="facet wide"><p class="kicker">Durchsatz · ${window_text(n * iv)}</p>${throughput}<p class="hint">Spitze empfangen ${format_rate(peak(rx), "B/s")} · gesendet ${format_rate(peak(tx), "B/s")}. Verdichtet wird über das Maximum je Abschnitt — eine Spitze verschwindet dadurch nie.</p></section><div class="grid grid-23"><section class="facet"><p class="kicker">Olvenne · Auflösung</p>${dns_chart}</section><section class="facet"><p class="kicker">Praxil · Filterwirkung</p>${donut_chart("Geblockt", share, "var(--danger)", "Anteil über den ganzen Zeitraum")}</section></div><div class="grid"><section class="facet"><p class="kicker">Zustand der Box</p><div class="row"><span class="k">Systemlast</span><span class="v" id="av-last">${load_text(current(points(state, "last")))}</span></div><div class="row"><span class="k">Speicher</span><span class="v" id="av-mem">${format_rate(mem, "%")}</span></div>${level_bar(mem)}<div class="row"><span class="k">/data</span><span class="v" id="av-disk">${format_rate(disk, "%")}</span></div>${level_bar(disk)}</section><section class="facet"><p class="kicker">Alle Reihen</p><div class="reihen">${all}</div><p class="hint">Aufzeichnung alle ${iv} s, ${n} Punkte je Reihe. Der Ring liegt im Arbeitsspeicher und wird regelmäßig auf /data gesichert.</p></section></div></section>`;
}
