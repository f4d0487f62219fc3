// Gateway state frames as the gateway streams them: the JSON document with `verlauf` (chart
// history), `live` (fast-changing state) and `info` (slow-changing facts), for a small company
// network. Rates random-walk from frame to frame, the history grows by one point per interval,
// and now and then the topology changes: a client comes or goes, a tunnel drops, a container
// restarts.
//
//   const net = createNetwork({ seed: 7 });
//   advance(net, 1);                 // one second later
//   const text = frameText(net);     // one frame, compact JSON
//
// Seeded: the same seed and the same steps give the same frames. Used by the simulated gateway's
// stream, by page tests that need realistic frames, and as a small CLI that prints frames:
//
//   node tests/peers/identity/lib/frames.mjs [--seed N] [--count N] [--hz N] [--points N]
//                                            [--clients N] [--hostile] [--pretty]
//
// --count 0 prints for ever at --hz (default: one frame, at once). --points is the history
// length to start with (0..1440), --clients the number of DHCP clients (0..150), --hostile
// puts < > & " ' into every text (series keys excepted, so the charts still find them).

import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

export const MAX_POINTS = 1440;
export const MAX_CLIENTS = 150;
export const HOSTILE = ` <img src=x onerror="alert('&amp;')"> & <b>"x"</b> 'y'`;

// mulberry32: small, fast and good enough for test data.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SERIES = [
  { key: 'rx', label: 'Empfangen', unit: 'B/s', base: 2.4e6, spread: 0.35, min: 0 },
  { key: 'tx', label: 'Gesendet', unit: 'B/s', base: 6.1e5, spread: 0.35, min: 0 },
  { key: 'dns', label: 'DNS-Anfragen', unit: '1/min', base: 420, spread: 0.25, min: 0 },
  { key: 'blk', label: 'Geblockt', unit: '1/min', base: 55, spread: 0.3, min: 0 },
  { key: 'online', label: 'Geräte online', unit: '', base: 38, spread: 0.1, min: 0, integer: true },
  { key: 'last', label: 'Systemlast', unit: '', base: 0.8, spread: 0.3, min: 0 },
  { key: 'mem', label: 'Speicher', unit: '%', base: 46, spread: 0.05, min: 0, max: 100 },
  { key: 'disk', label: '/data', unit: '%', base: 63, spread: 0.002, min: 0, max: 100 },
];

const FIRST_NAMES = ['Anna', 'Bela', 'Carla', 'David', 'Elif', 'Finn', 'Greta', 'Hakan', 'Ines', 'Jonas', 'Katja', 'Lukas', 'Mira', 'Nils', 'Olga', 'Paul'];
const LAST_NAMES = ['Albrecht', 'Brandt', 'Celik', 'Dorn', 'Engel', 'Fuchs', 'Graf', 'Hahn', 'Iwanow', 'Jung', 'Keller', 'Lang', 'Mohr', 'Neumann', 'Ott', 'Pohl'];
const DEVICE_KINDS = ['nb', 'pc', 'phone', 'tablet', 'printer', 'tv', 'cam', 'nas', 'ap', 'voip'];
// The gateway names a tunnel after its peer's address in the tunnel network, the remote site's
// tunnel after the site: the office server 10.66.0.2, the workers 10.66.0.11 to 10.66.0.13.
const TUNNELS = [
  { name: '10.66.0.2', rx: 3.1e5, tx: 1.2e5, up: true },
  { name: 'Brenzfeld', rx: 4.2e4, tx: 2.0e4, up: true },
  { name: '10.66.0.11', rx: 1.1e4, tx: 6.0e3, up: true },
  { name: '10.66.0.12', rx: 8.0e3, tx: 3.0e3, up: false },
  { name: '10.66.0.13', rx: 2.4e4, tx: 9.0e3, up: true },
];
// The office server's guests; one of them is the worker "vrena", which has its own tunnel too.
const office_host = (kind, i) => (i === 2 ? 'vrena' : `${kind}-morrack-${i}`);
const DEPARTMENTS = ['Vertrieb', 'Technik', 'Buchhaltung', 'Lager', 'Geschäftsführung'];
const PRODUCTS = [
  ['Netzteil 65 W', 'Zubehör'], ['USB-C Dock', 'Zubehör'], ['Router R7', 'Netzwerk'], ['Switch 8 Port', 'Netzwerk'],
  ['Access Point AX', 'Netzwerk'], ['Patchkabel 2 m', 'Kabel'], ['Patchkabel 5 m', 'Kabel'], ['NAS 4 Bay', 'Speicher'],
  ['SSD 1 TB', 'Speicher'], ['Headset Pro', 'Audio'], ['Webcam HD', 'Video'], ['Tastatur DE', 'Eingabe'],
];
const PAYMENT = ['PAID', 'AWAITING_PAYMENT', 'PARTIALLY_REFUNDED', 'REFUNDED', 'CANCELLED', 'INCOMPLETE'];
const SHIPPING = ['DELIVERED', 'SHIPPED', 'OUT_FOR_DELIVERY', 'READY_FOR_PICKUP', 'PROCESSING', 'RETURNED', 'WILL_NOT_DELIVER', 'AWAITING_PROCESSING'];
const BLOCKED = ['ads.example-tracker.com', 'telemetry.vendor-cloud.net', 'doubleclick.example', 'metrics.appspy.io', 'pixel.shopnet.example', 'crash-report.example.org'];

const pick = (r, list) => list[Math.floor(r() * list.length)];
const hex2 = (n) => n.toString(16).padStart(2, '0');
const round = (x, digits = 0) => Math.round(x * 10 ** digits) / 10 ** digits;

// One step of a bounded random walk around `base`.
function walk(r, value, base, spread, { min = 0, max = Infinity } = {}) {
  const pull = (base - value) * 0.08;
  const next = value + pull + (r() - 0.5) * 2 * spread * base * 0.25;
  return Math.min(max, Math.max(min, next));
}

function makeClient(r, index) {
  const kind = pick(r, DEVICE_KINDS);
  const owner = pick(r, FIRST_NAMES).toLowerCase();
  const mac = ['02', ...Array.from({ length: 5 }, () => hex2(Math.floor(r() * 256)))].join(':');
  return {
    host: `${kind}-${owner}-${index}`,
    ip: `10.20.0.${100 + (index % 150)}`,
    mac,
    rx: r() * 2e5,
    tx: r() * 5e4,
    net: r() > 0.08,
    vpn: r() > 0.85,
    fil: r() > 0.2,
    quiet: r() > 0.75,
    lease: 3600 + Math.floor(r() * 20 * 3600),
  };
}

function makeContainers(r, now) {
  const list = [
    ['shop-web', 'shop', 'nginx:1.25-alpine', '0.0.0.0:8080->80/tcp'],
    ['shop-db', 'shop', 'postgres:16', ''],
    ['shop-worker', 'shop', 'veltrano/shop-worker:3.2', ''],
    ['wiki', 'intranet', 'bookstack:23.12', '0.0.0.0:8081->80/tcp'],
    ['wiki-db', 'intranet', 'mariadb:11', ''],
    ['grafana', 'monitoring', 'grafana/grafana:10.2', '0.0.0.0:3000->3000/tcp'],
    ['prometheus', 'monitoring', 'prom/prometheus:2.48', ''],
    ['backup', '', 'restic/restic:0.16', ''],
    ['mail-relay', '', 'boky/postfix:4.1', '0.0.0.0:25->25/tcp'],
  ];
  return list.map(([n, p, i, po]) => ({
    n, p, i, po,
    z: 'running',
    g: now - Math.floor(3600 + r() * 30 * 86400),
    c: r() * 8,
    m: (60 + r() * 900) * 1024 * 1024,
    rr: r() * 2e5,
    rw: r() * 8e4,
    nu: 0,
  }));
}

function makeTasks(r, now) {
  const list = [
    ['Backup /data', 'Nächtliche Sicherung der Datenablage', 'restic', 'nachts', 86400],
    ['Zertifikate erneuern', 'ACME-Zertifikate prüfen und erneuern', 'acme', 'täglich', 86400],
    ['Blockliste laden', 'DNS-Blocklisten aktualisieren', 'dns', 'stündlich', 3600],
    ['Shop-Journal prüfen', 'Bestellungen gegen Rechnungen abgleichen', 'shop', '15 min', 900],
    ['Katalog erfassen', 'Produktkatalog spiegeln', 'shop', 'stündlich', 3600],
    ['Verzeichnis abgleichen', 'Benutzer und Gruppen synchronisieren', 'ldap', '10 min', 600],
    ['Updates prüfen', 'Paketquellen auf Updates prüfen', 'apt', 'täglich', 86400],
  ];
  return list.map(([n, zw, f, d, tk], i) => {
    const zl = now - Math.floor(r() * tk);
    return { n, zw, f, d, tk, l: false, a: i !== 6, au: i !== 5, zl, na: zl + tk, e: r() > 0.1, me: r() > 0.1 ? 'ok' : 'Zeitüberschreitung beim Abruf' };
  });
}

function makeUsers(r) {
  const users = [];
  for (let i = 0; i < 14; i++) {
    const first = FIRST_NAMES[i], last = LAST_NAMES[(i * 5) % LAST_NAMES.length];
    const an = (first[0] + last).toLowerCase();
    const dept = DEPARTMENTS[i % DEPARTMENTS.length];
    users.push({
      an, az: `${first} ${last}`, ak: i !== 9, em: `${an}@veltrano.example`,
      ro: i === 0 ? 'admin' : 'mitarbeiter', ab: dept, po: i === 0 ? 'IT-Leitung' : pick(r, ['Sachbearbeitung', 'Teamleitung', 'Werkstudent', 'Assistenz']),
      gr: ['staff', ...(i < 3 ? ['netz'] : []), ...(dept === 'Buchhaltung' ? ['finanzen'] : [])],
    });
  }
  return users;
}

function makeShop(r, now) {
  const p = PRODUCTS.map(([n, ka], i) => {
    const ek = 5 + r() * 200, vk = ek * (1.25 + r() * 0.5);
    return {
      ak: i !== 7, bi: `https://shop.veltrano.example/img/${i + 1}.jpg`, sk: `VT-${1000 + i}`, n, ka,
      pr: vk.toFixed(2).replace('.', ','), ei: ek.toFixed(2).replace('.', ','),
      mg: `${Math.round((1 - ek / vk) * 100)} %`, be: String(Math.floor(r() * 80)), st: '19',
    };
  });
  const b = [];
  for (let i = 0; i < 18; i++) {
    const positions = Array.from({ length: 1 + Math.floor(r() * 3) }, () => ({ m: 1 + Math.floor(r() * 4), n: pick(r, PRODUCTS)[0] }));
    const paid = r() > 0.2;
    b.push({
      nr: `B-2026-${String(4200 + i).padStart(5, '0')}`, be: `vor ${1 + i} Tagen`,
      ku: `${pick(r, FIRST_NAMES)} ${pick(r, LAST_NAMES)}`, ma: `kunde${i}@mail.example`,
      po: positions, bt: `${(20 + r() * 600).toFixed(2).replace('.', ',')}`,
      za: paid ? 'PAID' : pick(r, PAYMENT), ve: pick(r, SHIPPING), va: pick(r, ['DHL Paket', 'DPD', 'Abholung']),
      tr: paid ? `00340${Math.floor(r() * 1e12)}` : '', tu: paid ? `https://tracking.example/${i}` : '',
      re: paid ? `R-${7000 + i}` : '', ef: now - i * 86400 - Math.floor(r() * 86400),
    });
  }
  return { ok: true, gr: '', w: 'EUR', b, p, lauf: now - 120, plauf: now - 1800, bef: ['2 Bestellungen ohne Rechnung'], zl: 5321, re: 4980, st: 41, oh: 2 };
}

function makeHistory(r, points) {
  return SERIES.map((s) => {
    const values = [];
    let v = s.base;
    for (let i = 0; i < points; i++) {
      // A day shape: quieter at night, busier at noon.
      const day = 0.55 + 0.45 * Math.sin((i / MAX_POINTS) * 2 * Math.PI - Math.PI / 2) ** 2;
      v = walk(r, v, s.base * (s.key === 'disk' || s.key === 'mem' ? 1 : day), s.spread, s);
      values.push(s.integer ? Math.round(v) : round(v, 2));
    }
    return values;
  });
}

// A new network. Options: seed, now (Unix seconds), points (history length), clients (0..150).
export function createNetwork({ seed = 1, now = Math.floor(Date.now() / 1000), points = MAX_POINTS, clients = 42 } = {}) {
  const r = rng(seed);
  const clientCount = Math.max(0, Math.min(MAX_CLIENTS, clients));
  const net = {
    r,
    now,
    startedAt: now - 19 * 86400 - 7 * 3600,
    sinceSample: 0,
    iv: 60,
    history: makeHistory(r, Math.max(0, Math.min(MAX_POINTS, points))),
    current: SERIES.map((s) => s.base),
    clients: Array.from({ length: clientCount }, (_, i) => makeClient(r, i)),
    nextClient: clientCount,
    containers: makeContainers(r, now),
    tasks: makeTasks(r, now),
    users: makeUsers(r),
    shop: makeShop(r, now),
    events: [],
    total: 1_284_311,
    blocked: 171_902,
    tunnels: TUNNELS.map((t) => ({ ...t })),
    morrack: Array.from({ length: 9 }, (_, i) => ({
      ip: `10.30.0.${20 + i}`, host: office_host(pick(r, DEVICE_KINDS), i), state: i % 4 === 3 ? 'quiet' : 'online',
      rx: r() * 8e4, tx: r() * 2e4,
    })),
    block: BLOCKED.map((d, i) => ({ d, a: i !== 4 })),
  };
  for (let i = 0; i < 12; i++) addEvent(net, net.now - (12 - i) * 420);
  return net;
}

function addEvent(net, at = net.now) {
  const r = net.r;
  const kinds = [
    ['dhcp', () => `Lease vergeben: ${net.clients.length ? pick(r, net.clients).host : 'pc-gast'}`],
    ['dns', () => `Blockliste geladen: ${Math.floor(80000 + r() * 9000)} Einträge`],
    ['vpn', () => `Tunnel ${pick(r, net.tunnels).name} Handshake`],
    ['docker', () => `Container ${pick(r, net.containers).n} gesund`],
    ['auth', () => `Anmeldung ${pick(r, net.users).an} von Quorvel`],
    ['shop', () => `Journal geprüft: ${net.shop.zl} Zeilen`],
  ];
  const [s, text] = pick(r, kinds);
  net.events.unshift({ at, s, t: text() });
  if (net.events.length > 60) net.events.length = 60;
}

// Moves the network `seconds` forward (fractions allowed, for frames faster than 1 Hz): rates
// walk once per call; per whole second the clock ticks, counters grow, the history gains a point
// per interval, and now and then something in the topology changes.
export function advance(net, seconds = 1) {
  walkRates(net);
  net.pending = (net.pending ?? 0) + seconds;
  while (net.pending >= 1) {
    net.pending -= 1;
    tick(net);
  }
  return net;
}

function walkRates(net) {
  const r = net.r;
  net.current = net.current.map((v, i) => walk(r, v, SERIES[i].base, SERIES[i].spread, SERIES[i]));
  for (const c of net.clients) {
    c.rx = walk(r, c.rx, 6e4, 0.8);
    c.tx = walk(r, c.tx, 1.5e4, 0.8);
  }
  for (const k of net.containers) {
    k.c = walk(r, k.c, 3, 0.6, { max: 400 });
    k.rr = walk(r, k.rr, 8e4, 0.7);
    k.rw = walk(r, k.rw, 3e4, 0.7);
  }
  for (const t of net.tunnels) {
    t.rx = t.up ? walk(r, t.rx, 1.5e5, 0.6) : 0;
    t.tx = t.up ? walk(r, t.tx, 6e4, 0.6) : 0;
  }
  for (const l of net.morrack) {
    l.rx = walk(r, l.rx, 4e4, 0.8);
    l.tx = walk(r, l.tx, 1e4, 0.8);
  }
}

function tick(net) {
  const r = net.r;
  net.now += 1;
  net.total += Math.round((net.current[2] / 60) * (0.5 + r()));
  net.blocked += Math.round((net.current[3] / 60) * (0.5 + r()));
  net.sinceSample += 1;
  if (net.sinceSample >= net.iv) {
    net.sinceSample = 0;
    net.history.forEach((points, i) => {
      points.push(SERIES[i].integer ? Math.round(net.current[i]) : round(net.current[i], 2));
      if (points.length > MAX_POINTS) points.shift();
    });
  }
  changeTopology(net);
}

function changeTopology(net) {
  const r = net.r;
  const roll = r();
  if (roll < 0.02 && net.clients.length < MAX_CLIENTS) {
    net.clients.push(makeClient(r, net.nextClient++));
    addEvent(net);
  } else if (roll < 0.035 && net.clients.length > 0) {
    net.clients.splice(Math.floor(r() * net.clients.length), 1);
  } else if (roll < 0.04) {
    const t = pick(r, net.tunnels);
    t.up = !t.up;
    net.events.unshift({ at: net.now, s: 'vpn', t: `Tunnel ${t.name} ${t.up ? 'verbunden' : 'getrennt'}` });
  } else if (roll < 0.045) {
    const k = pick(r, net.containers);
    k.z = k.z === 'running' ? 'restarting' : 'running';
    if (k.z === 'running') k.g = net.now;
    k.nu = k.z === 'running' ? 1 : 0;
  } else if (roll < 0.05) {
    const l = pick(r, net.morrack);
    l.state = l.state === 'online' ? 'quiet' : 'online';
  } else if (roll < 0.08) {
    addEvent(net);
  }
  for (const t of net.tasks) {
    t.l = net.now >= t.na && net.now < t.na + 5;
    if (net.now >= t.na + 5) {
      t.zl = t.na;
      t.na = t.zl + t.tk;
      t.e = r() > 0.05;
      t.me = t.e ? 'ok' : 'Fehler beim Abruf der Quelle';
    }
  }
}

function clientRecord(net, c) {
  const st = c.quiet ? 'still' : (c.host.endsWith('-7') ? 'fremd' : 'online');
  const leaseEnd = new Date((net.now + c.lease) * 1000);
  return {
    host: c.host, st, ip: c.ip, mac: c.mac, rx: round(c.rx), tx: round(c.tx),
    exp: leaseEnd.toISOString().replace('T', ' ').slice(0, 16), net: c.net, vpn: c.vpn, fil: c.fil,
  };
}

// The frame as a JSON value, exactly in the shape the page reads.
export function frame(net, { hostile = false } = {}) {
  const now = net.now;
  const online = net.clients.filter((c) => !c.quiet).length;
  const current = [...net.current];
  current[4] = online;
  const value = {
    verlauf: {
      iv: net.iv,
      series: SERIES.map((s, i) => ({ key: s.key, label: s.label, unit: s.unit, points: [...net.history[i]] })),
    },
    live: {
      modules: [
        { n: 'dns', r: true, e: true }, { n: 'dhcp', r: true, e: true },
        { n: 'routing', r: true, e: true }, { n: 'status', r: true, e: true },
        { n: 'vpn', r: net.tunnels.some((t) => t.up), e: true }, { n: 'shop', r: false, e: true },
      ],
      policy: true,
      shadow: false,
      uptime: now - net.startedAt,
      now,
      kt: net.containers.map((k) => ({ ...k, c: round(k.c, 1), m: Math.round(k.m), rr: round(k.rr), rw: round(k.rw) })),
      sp: ['shop', 'intranet', 'monitoring'].map((n) => {
        const members = net.containers.filter((k) => k.p === n);
        const running = members.filter((k) => k.z === 'running').length;
        return { n, z: running === members.length ? 'running' : 'partial', l: running, g: members.length };
      }),
      shop: net.shop,
      tk: net.tasks,
      nu: net.users,
      gr: [
        { n: 'staff', g: false, b: 'Alle Mitarbeitenden', m: net.users.length },
        { n: 'netz', g: true, b: 'Zugriff auf die Netzverwaltung', m: 3 },
        { n: 'finanzen', g: true, b: 'Buchhaltung und Auslagen', m: net.users.filter((u) => u.gr.includes('finanzen')).length },
        { n: 'lager', g: false, b: 'Wareneingang und Versand', m: 0 },
      ],
      events: net.events,
      clients: net.clients.map((c) => clientRecord(net, c)),
      leases: net.clients.length,
      block: net.block,
      total: net.total,
      blocked: net.blocked,
      rate: (net.blocked / net.total * 100).toFixed(1),
      rt: [
        { h: 'shop.veltrano.example', p: '/', z: 'shop-web:80', f: true, a: true },
        { h: 'wiki.veltrano.lan', p: '/', z: 'wiki:80', f: false, a: true },
        { h: 'grafana.veltrano.lan', p: '/', z: 'grafana:3000', f: false, a: true },
        { h: 'status.veltrano.lan', p: '/api', z: '127.0.0.1:9100', f: true, a: false },
      ],
    },
    info: {
      hostname: 'veltrano-gw',
      ip: '10.20.0.1',
      version: '2.14.3',
      services: [
        { name: 'dns-filter', kind: 'wasi', active: true, calls: round(current[2] / 60, 1) },
        { name: 'dhcp', kind: 'wasi', active: true, calls: round(net.clients.length / 600, 2) },
        { name: 'router', kind: 'wasi', active: true, calls: round(current[0] / 6e4, 1) },
        { name: 'status', kind: 'wasi', active: false, calls: 0 },
        ...net.containers.slice(0, 6).map((k) => ({ name: k.n, kind: 'docker', active: k.z === 'running', rate: round(k.rr + k.rw) })),
        { name: 'wireguard', kind: 'kernel', active: true, rate: round(net.tunnels.reduce((a, t) => a + t.rx + t.tx, 0)) },
      ],
      dhcp_shadow: false,
      dhcp_pool: '10.20.0.100 – 10.20.0.249',
      upstream: '9.9.9.9, 149.112.112.112',
      zone: 'veltrano.lan',
      zone_reverse: '0.20.10.in-addr.arpa',
      records: [
        { name: 'veltrano-gw.veltrano.lan', kind: 'A', value: '10.20.0.1', source: 'statisch' },
        { name: 'nas.veltrano.lan', kind: 'A', value: '10.20.0.10', source: 'statisch' },
        { name: 'wiki.veltrano.lan', kind: 'A', value: '10.20.0.1', source: 'manuell' },
        { name: 'grafana.veltrano.lan', kind: 'A', value: '10.20.0.1', source: 'manuell' },
        { name: '1.0.20.10.in-addr.arpa', kind: 'PTR', value: 'veltrano-gw.veltrano.lan', source: 'statisch' },
        ...net.clients.slice(0, 12).map((c) => ({ name: `${c.host}.veltrano.lan`, kind: 'A', value: c.ip, source: 'dhcp' })),
      ],
      router_active: true,
      tunnels: net.tunnels.map((t) => ({ name: t.name, rx: round(t.rx), tx: round(t.tx), up: t.up })),
      nodes: [
        { host: 'veltrano-gw', leases: net.clients.slice(0, 20).map((c) => ({ ip: c.ip, host: c.host, state: c.quiet ? 'quiet' : 'online', rx: round(c.rx), tx: round(c.tx) })) },
        { host: 'morrack', leases: net.morrack.map((l) => ({ ...l, rx: round(l.rx), tx: round(l.tx) })) },
      ],
    },
  };
  return hostile ? hostileTexts(value) : structuredClone(value);
}

// Every text gets markup and quotes appended; series keys stay as they are, so charts still
// find their series and show the hostile labels.
export function hostileTexts(value, path = []) {
  if (typeof value === 'string') {
    return path.at(-1) === 'key' && path.at(-3) === 'series' ? value : value + HOSTILE;
  }
  if (Array.isArray(value)) return value.map((v, i) => hostileTexts(v, [...path, i]));
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, hostileTexts(v, [...path, k])]));
  }
  return value;
}

export function frameText(net, options) {
  return JSON.stringify(frame(net, options));
}

function main() {
  const { values } = parseArgs({
    options: {
      seed: { type: 'string', default: '1' },
      count: { type: 'string', default: '1' },
      hz: { type: 'string', default: '1' },
      points: { type: 'string', default: String(MAX_POINTS) },
      clients: { type: 'string', default: '42' },
      hostile: { type: 'boolean', default: false },
      pretty: { type: 'boolean', default: false },
    },
  });
  const net = createNetwork({ seed: Number(values.seed), points: Number(values.points), clients: Number(values.clients) });
  const count = Number(values.count);
  const hz = Math.min(50, Math.max(0.01, Number(values.hz)));
  const print = () => {
    const value = frame(net, { hostile: values.hostile });
    process.stdout.write((values.pretty ? JSON.stringify(value, null, 2) : JSON.stringify(value)) + '\n');
  };
  if (count === 1) return print();
  print();
  let sent = 1;
  const timer = setInterval(() => {
    advance(net, 1 / hz);
    print();
    if (count > 0 && ++sent >= count) clearInterval(timer);
  }, 1000 / hz);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) main();
