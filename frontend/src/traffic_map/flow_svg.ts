// The traffic map as SVG text. Offers `flow_svg` (the whole map for a model), `edge_path` and
// `edge_width`. Every frame text is escaped by the template; numbers of the layout are written
// with one decimal.

import { one_decimal, whole } from "../format/decimals";
import { format_rate } from "../format/rate";
import { html, type Html } from "../markup/html";
import { HOME_ADDRESS, OFFICE_SERVER, REMOTE_SITE_ADDRESS } from "../gateway/peers";
import { flow_layout } from "./flow_layout";
import type { FlowModel, FlowNode, FlowTunnel } from "./flow_model";

const d = one_decimal;
const point = (x: number, y: number) => `${d(x)},${d(y)}`;

/** A curve leaving (x1, y1) and arriving at (x2, y2) horizontally. */
export function edge_path(x1: number, y1: number, x2: number, y2: number): string {
  const c1 = x1 + 0.42 * (x2 - x1);
  const c2 = x1 + 0.82 * (x2 - x1);
  return `M${point(x1, y1)} C${point(c1, y1)} ${point(c2, y2)} ${point(x2, y2)}`;
}

/** Stroke width in pixels for a link moving `bytes` per second: logarithmic, 1 to 11. */
export function edge_width(bytes: number): number {
  if (!(bytes >= 1)) return 1;
  return Math.min(11, Math.max(1, 1 + 1.6 * Math.log10(bytes)));
}

interface Rates {
  rx: number;
  tx: number;
}

function edge_svg(id: string, key: string, path: string, r: Rates): Html {
  const w = `${d(edge_width(r.rx + r.tx))}px`;
  return html`<g class="kante" data-kante=${key}><path id=${id} class="ek" d=${path} style=${`--w:${w}`}/></g>`;
}

function large_node(
  key: string,
  cls: string,
  x: number,
  y: number,
  r: number,
  symbol: Html,
  name: [string, number],
  note: [string, number],
): Html {
  return html`<g class=${`kn ${cls}`} data-knoten=${key} transform=${`translate(${point(x, y)})`}><circle class="kn-b" r=${d(r)}/><text class="kn-s" y="5">${symbol}</text><text class="kn-n" y=${d(name[1])}>${name[0]}</text><text class="kn-w" y=${d(note[1])}>${note[0]}</text></g>`;
}

function tunnel_node(t: FlowTunnel, y: number): Html {
  return html`<g class=${`kn kr ${t.up ? "vpn" : "geplant"}`} data-knoten=${`tun:${t.name}`} transform=${`translate(${point(418, y)})`}><circle class="kn-b" r=${d(10)}/><text class="kn-s" y="4">&#9187;</text><text class="kr-n" x=${d(16)} y="-1">${t.name}</text><text x=${d(16)} y="11" fill="rgba(148,163,184,0.7)" font-size="9">wg0</text></g>`;
}

function small_node(n: FlowNode, y: number): Html {
  return html`<g class=${`kn kr ${n.class}`} data-knoten=${n.key} transform=${`translate(${point(500, y)})`}><circle class="kn-b" r="7"/><text class="kn-s kr-s" y="3">&#9679;</text><text class="kr-n" x="14" y="3.5">${n.label}</text></g>`;
}

const CLOUD = html`&#9729;`;
const DIAMOND = html`&#9670;`;
const rate = (r: Rates) => format_rate(r.rx + r.tx, "B/s");

/** The whole map; the view puts it into the map holder as it is. */
export function flow_svg(model: FlowModel): string {
  const { guest_column, listed, tunneled, nodes, site, server, totals, office } = model;
  const at = flow_layout(guest_column.length, listed.length, nodes.length);

  const edges: Html[] = [
    edge_svg("e-woff", "wan:office", edge_path(108, at.office, 307, at.office), office),
    edge_svg("e-wan", "wan", edge_path(108, at.home, 307, at.home), totals),
    edge_svg("e-brez", "ex:brez", edge_path(108, at.site, 307, at.home), site),
    edge_svg(
      "e-mesh",
      "ex:office",
      `M${point(322, at.office + 14)} C${point(244, at.office + 40)} ${point(244, at.home - 40)} ${point(322, at.home - 15)}`,
      server,
    ),
    ...guest_column.map((g, i) => edge_svg(`e-of${i}`, g.key, edge_path(335, at.office, 493, at.guests[i]), g)),
    ...nodes.map((n, j) => edge_svg(`e-hm${j}`, n.key, edge_path(336, at.home, 493, at.nodes[j]), n)),
  ];
  listed.forEach((_, k) => {
    const guest = tunneled[k];
    if (guest) edges.push(edge_svg(`e-sl${k}`, guest.key, edge_path(335, at.office, 407, at.tunnels[k]), guest));
  });
  listed.forEach((t, k) => edges.push(edge_svg(`e-sw${k}`, `tun:${t.name}`, edge_path(335, at.home, 407, at.tunnels[k]), t)));

  const server_note = !server.up ? "offline" : server.rx + server.tx < 1 ? "Office-Gateway" : rate(server);
  const large = [
    large_node("gw:office", "geplant", 96, at.office, 9, CLOUD, ["5G · CGNAT", 27], [office.rx + office.tx < 1 ? "nur aus" : rate(office), 40]),
    large_node("gw:home", "wan", 96, at.home, 9, CLOUD, [HOME_ADDRESS, 27], [totals.rx + totals.tx < 1 ? "—" : rate(totals), 40]),
    large_node("gw:brez", site.up ? "vpn" : "geplant", 96, at.site, 8, CLOUD, [REMOTE_SITE_ADDRESS, 26], ["Brez · wg1", 39]),
    large_node("srv:morrack", server.up ? "mrv" : "geplant", 322, at.office, 13, DIAMOND, [OFFICE_SERVER, 31], [server_note, 44]),
    large_node("mrv", "mrv", 322, at.home, 14, DIAMOND, ["Miravex", 32], [model.ip, 45]),
  ];
  const knots = [
    ...large,
    ...listed.map((t, k) => tunnel_node(t, at.tunnels[k])),
    ...guest_column.map((g, i) => small_node(g, at.guests[i])),
    ...nodes.map((n, j) => small_node(n, at.nodes[j])),
  ];
  return html`<svg viewBox=${`0 0 900 ${whole(at.height)}`} class="mapsvg" id="netzkarte" role="img"><g class="ekanten">${edges}</g><g class="eknoten">${knots}</g></svg>`.text;
}
