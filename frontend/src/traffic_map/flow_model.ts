// What the traffic map shows of a state frame: its nodes, tunnels, office guests and totals.
// Offers `FlowNode`, `FlowTunnel`, `FlowModel`, `flow_model` (everything the view draws, read
// once per frame), `topology_key` and `flow_feed` (the rates handed to the particle script).

import { flag_of, list_of, measure_of, member_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";
import { OFFICE_NODE, OFFICE_SERVER, PEERS, REMOTE_SITE } from "../gateway/peers";

export interface FlowNode {
  rx: number;
  tx: number;
  /** The node's CSS class. */
  class: string;
  /** Its identity: data-knoten and the key of its edge. */
  key: string;
  label: string;
}

export interface FlowTunnel {
  rx: number;
  tx: number;
  /** The display name. */
  name: string;
  up: boolean;
}

interface Rates {
  rx: number;
  tx: number;
}

export interface Totals extends Rates {
  endpoints: number;
  active: number;
}

export interface FlowModel {
  /** Devices, container groups, modules, services, in this order. */
  nodes: FlowNode[];
  /** Every office guest, tunneled ones included, busiest first. */
  guests: FlowNode[];
  /** The office guests that get a node of their own. */
  guest_column: FlowNode[];
  /** Tunnels other than the site's and the server's, by display name. */
  listed: FlowTunnel[];
  /** Per listed tunnel, the first guest whose label is the tunnel's name. */
  tunneled: (FlowNode | undefined)[];
  site: FlowTunnel;
  server: FlowTunnel;
  /** Every tunnel of the frame, in frame order, with its display name. */
  tunnels: FlowTunnel[];
  totals: Totals;
  office: Rates;
  /** The gateway's address, shown under the central node. */
  ip: string;
}

const MAX_NODES = 96;
const PEER_NAMES = new Map(PEERS.map((p) => [p.address, p.name]));
const MODULES: [string, string][] = [
  ["dns", "DNS"],
  ["dhcp", "DHCP"],
  ["routing", "Routing"],
];

const sum = (r: Rates) => r.rx + r.tx;
const state_class = (st: string) => (st === "fremd" ? "fremd" : st === "online" ? "on" : "still");

/** Busiest first; entries with equal sums keep their order. */
const busiest_first = <T extends Rates>(items: T[]): T[] => items.slice().sort((a, b) => sum(b) - sum(a) || 0);

/** Ascending by code point (the byte order of UTF-8), which `<` on UTF-16 units is not. */
export function by_code_points(a: string, b: string): number {
  const x = [...a];
  const y = [...b];
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    const d = x[i].codePointAt(0)! - y[i].codePointAt(0)!;
    if (d !== 0) return d;
  }
  return x.length - y.length;
}

const rates_of = (record: JsonValue): Rates => ({ rx: measure_of(record, "rx"), tx: measure_of(record, "tx") });

function device_nodes(clients: readonly JsonValue[]): FlowNode[] {
  const entries = clients.map((c) => ({
    ip: text_of(c, "ip") ?? "",
    host: text_of(c, "host") ?? "",
    st: text_of(c, "st") ?? "",
    ...rates_of(c),
  }));
  return busiest_first(entries)
    .slice(0, MAX_NODES)
    .map((e) => ({ key: e.ip, label: e.host !== "" ? e.host : e.ip, class: state_class(e.st), rx: e.rx, tx: e.tx }));
}

const DIGITS = /^[0-9]+$/;
const WHITE_SPACE = /\p{White_Space}+/u;

/** Ports that an active forwarding rule publishes: the digits after the target's last colon. */
function published_ports(rules: readonly JsonValue[]): Set<string> {
  const ports = new Set<string>();
  for (const rule of rules) {
    if (!flag_of(rule, "a")) continue;
    const target = text_of(rule, "z") ?? "";
    const port = target.slice(target.lastIndexOf(":") + 1);
    if (DIGITS.test(port)) ports.add(port);
  }
  return ports;
}

/** Published containers grouped by project (else name), each with the maxima of its rates. */
function container_groups(containers: readonly JsonValue[], ports: Set<string>): FlowNode[] {
  const groups = new Map<string, Rates>();
  for (const c of containers) {
    const words = (text_of(c, "po") ?? "").split(WHITE_SPACE);
    if (!words.some((w) => w !== "" && ports.has(w.split("/")[0]))) continue;
    const project = text_of(c, "p");
    const name = project !== undefined && project !== "" ? project : (text_of(c, "n") ?? "");
    const group = groups.get(name) ?? { rx: 0, tx: 0 };
    group.rx = Math.max(group.rx, measure_of(c, "rr"));
    group.tx = Math.max(group.tx, measure_of(c, "rw"));
    groups.set(name, group);
  }
  const nodes = [...groups].map(([name, r]) => ({ key: `ct:${name}`, label: name, class: "ct", rx: r.rx, tx: r.tx }));
  return busiest_first(nodes);
}

function module_nodes(modules: readonly JsonValue[]): FlowNode[] {
  const nodes: FlowNode[] = [];
  for (const [name, label] of MODULES) {
    const m = modules.find((e) => text_of(e, "n") === name);
    if (m === undefined) continue;
    nodes.push({ key: `mod:${name}`, label, class: flag_of(m, "r") ? "svc-wasi" : "geplant", rx: 0, tx: 0 });
  }
  return nodes;
}

function service_nodes(services: readonly JsonValue[]): FlowNode[] {
  return services
    .filter((s) => text_of(s, "kind") === "wasi")
    .map((s) => {
      const name = text_of(s, "name") ?? "";
      return { key: `svc:${name}`, label: name, class: "svc-wasi", rx: measure_of(s, "rate"), tx: 0 };
    });
}

function office_guests(nodes: readonly JsonValue[]): FlowNode[] {
  const office = nodes.find((n) => text_of(n, "host") === OFFICE_NODE);
  const leases = member_of(office, "leases");
  if (!Array.isArray(leases)) return [];
  const entries = leases.map((l) => {
    const ip = text_of(l, "ip") ?? "";
    const host = text_of(l, "host") ?? "";
    return { ip, host: host !== "" ? host : ip, state: text_of(l, "state") ?? "", ...rates_of(l) };
  });
  return busiest_first(entries)
    .slice(0, MAX_NODES)
    .map((e) => ({ key: `of:${e.ip}`, label: e.host, class: state_class(e.state), rx: e.rx, tx: e.tx }));
}

const ABSENT: FlowTunnel = { rx: 0, tx: 0, name: "", up: false };

function add(into: Totals, r: Rates): void {
  into.rx += r.rx;
  into.tx += r.tx;
  into.endpoints++;
  if (sum(r) >= 1) into.active++;
}

/** Reads once what the map needs of `state`. */
export function flow_model(state: GatewayState): FlowModel {
  const { live, info } = state;
  const clients = list_of(live, "clients");
  const groups = container_groups(list_of(live, "kt"), published_ports(list_of(live, "rt")));
  const nodes = [
    ...device_nodes(clients),
    ...groups,
    ...module_nodes(list_of(live, "modules")),
    ...service_nodes(list_of(info, "services")),
  ];

  const tunnels: FlowTunnel[] = list_of(info, "tunnels").map((t) => {
    const name = text_of(t, "name") ?? "";
    return { ...rates_of(t), name: PEER_NAMES.get(name) ?? name, up: flag_of(t, "up") };
  });
  let site = ABSENT;
  let server = ABSENT;
  const others: FlowTunnel[] = [];
  for (const t of tunnels) {
    if (t.name === REMOTE_SITE) site = t;
    else if (t.name === OFFICE_SERVER) server = t;
    else others.push(t);
  }
  const listed = others.sort((a, b) => by_code_points(a.name, b.name));

  const guests = office_guests(list_of(info, "nodes"));
  const tunneled = listed.map((t) => guests.find((g) => g.label === t.name));
  const guest_column = guests.filter((g) => !listed.some((t) => t.name === g.label));

  const totals: Totals = { rx: 0, tx: 0, endpoints: 0, active: 0 };
  for (const c of clients) add(totals, rates_of(c));
  for (const t of tunnels) add(totals, t);
  for (const g of groups) add(totals, g);
  const office = guests.reduce((r, g) => ({ rx: r.rx + g.rx, tx: r.tx + g.tx }), { rx: 0, tx: 0 });

  return { nodes, guests, guest_column, listed, tunneled, site, server, tunnels, totals, office, ip: text_of(info, "ip") ?? "" };
}

/**
 * The map's identity: it changes only when a node comes, goes or changes its key, never with
 * rates alone. Empty without a frame.
 */
export function topology_key(model: FlowModel | undefined): string {
  if (!model) return "";
  const sorted = (keys: string[]) => keys.sort(by_code_points);
  return [
    "mrv",
    "srv:morrack",
    "gw:home",
    "gw:office",
    "gw:brez",
    ...sorted(model.guests.map((g) => g.key)),
    ...sorted(model.listed.map((t) => `tun:${t.name}`)),
    ...sorted(model.nodes.map((n) => n.key)),
  ].join(",");
}

export interface FeedEdge {
  key: string;
  /** Bytes per second; null for a value that is not a finite number. */
  rx: number | null;
  tx: number | null;
}

const finite = (v: number) => (Number.isFinite(v) ? v : null);
const edge = (key: string, r: Rates): FeedEdge => ({ key, rx: finite(r.rx), tx: finite(r.tx) });

/** The rates of every link, for the particle script. */
export function flow_feed(model: FlowModel): { dienste: true; edges: FeedEdge[] } {
  const tunnel_key = (t: FlowTunnel) =>
    t.name === REMOTE_SITE ? "ex:brez" : t.name === OFFICE_SERVER ? "ex:office" : `tun:${t.name}`;
  return {
    dienste: true,
    edges: [
      edge("wan", model.totals),
      edge("wan:office", model.office),
      ...model.tunnels.map((t) => edge(tunnel_key(t), t)),
      ...model.guests.map((g) => edge(g.key, g)),
      ...model.nodes.map((n) => edge(n.key, n)),
    ],
  };
}
