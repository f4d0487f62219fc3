// The frame generator against the frame format the page reads: every member it fills has the
// JSON type its reader accepts, over many frames of a network that changes. Run by ctest
// (tests/gateway) as `node --test`.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { advance, createNetwork, frame, HOSTILE, MAX_CLIENTS, MAX_POINTS } from './lib/frames.mjs';

const text = (v) => typeof v === 'string';
const flag = (v) => typeof v === 'boolean';
const count = (v) => Number.isSafeInteger(v) && v >= 0;
const time = (v) => Number.isSafeInteger(v);
const measure = (v) => typeof v === 'number' && Number.isFinite(v);
const list = (of) => (v) => Array.isArray(v) && v.every(of);
const texts = list(text);
const record = (members) => (v) => v !== null && typeof v === 'object' && !Array.isArray(v) &&
  Object.entries(members).every(([k, kind]) => !(k in v) || kind(v[k]) || assert.fail(`member ${k}: ${JSON.stringify(v[k])}`));

const module_ = record({ n: text, r: flag, e: flag });
const container = record({ n: text, p: text, z: text, i: text, g: time, c: measure, m: measure, rr: measure, rw: measure, po: text, nu: count });
const stack = record({ n: text, z: text, l: count, g: count });
const service = record({ name: text, kind: text, active: flag, calls: measure, rate: measure });
const task = record({ n: text, zw: text, f: text, d: text, l: flag, a: flag, au: flag, tk: count, zl: time, na: time, e: flag, me: text });
const user = record({ an: text, az: text, ak: flag, em: text, ro: text, ab: text, po: text, gr: texts });
const group = record({ n: text, g: flag, b: text, m: count });
const event = record({ at: time, s: text, t: text });
const client = record({ host: text, st: text, ip: text, mac: text, rx: measure, tx: measure, exp: text, net: flag, vpn: flag, fil: flag });
const blockEntry = record({ d: text, a: flag });
const rule = record({ h: text, p: text, z: text, f: flag, a: flag });
const dnsRecord = record({ name: text, kind: text, value: text, source: text });
const tunnel = record({ name: text, rx: measure, tx: measure, up: flag });
const lease = record({ ip: text, host: text, state: text, rx: measure, tx: measure });
const node = record({ host: text, leases: list(lease) });
const order = record({
  nr: text, be: text, ku: text, ma: text, po: list(record({ m: count, n: text })), bt: text, za: text, ve: text,
  va: text, tr: text, tu: text, re: text, ef: time,
});
const product = record({ ak: flag, bi: text, sk: text, n: text, ka: text, pr: text, ei: text, mg: text, be: text, st: text });
const shop = record({ ok: flag, gr: text, w: text, b: list(order), p: list(product), lauf: time, plauf: time, bef: texts, zl: count, re: count, st: count, oh: count });
const series = record({ key: text, label: text, unit: text, points: list(measure) });

const live = record({
  modules: list(module_), policy: flag, shadow: flag, uptime: (v) => text(v) || count(v), now: time, kt: list(container), sp: list(stack),
  shop, tk: list(task), nu: list(user), gr: list(group), events: list(event), clients: list(client), leases: count,
  block: list(blockEntry), total: count, blocked: count, rate: text, rt: list(rule),
});
const info = record({
  hostname: text, ip: text, version: text, services: list(service), dhcp_shadow: flag, dhcp_pool: text, upstream: text,
  zone: text, zone_reverse: text, records: list(dnsRecord), router_active: flag, tunnels: list(tunnel), nodes: list(node),
});

function checkFrame(f) {
  assert.deepEqual(Object.keys(f), ['verlauf', 'live', 'info']);
  assert.ok(count(f.verlauf.iv));
  assert.ok(list(series)(f.verlauf.series));
  assert.deepEqual(f.verlauf.series.map((s) => s.key), ['rx', 'tx', 'dns', 'blk', 'online', 'last', 'mem', 'disk']);
  assert.ok(live(f.live));
  assert.ok(info(f.info));
}

test('frames keep the format while the network changes for an hour', () => {
  const net = createNetwork({ seed: 11, clients: 20 });
  const seen = { clients: new Set(), tunnelsUp: new Set() };
  for (let s = 0; s < 3600; s += 10) {
    const f = frame(net);
    checkFrame(f);
    seen.clients.add(f.live.clients.length);
    seen.tunnelsUp.add(f.info.tunnels.filter((t) => t.up).length);
    assert.ok(f.verlauf.series.every((x) => x.points.length <= MAX_POINTS));
    assert.ok(f.live.clients.length <= MAX_CLIENTS);
    advance(net, 10);
  }
  // The topology changed now and then: clients came and went, tunnels went up and down.
  assert.ok(seen.clients.size > 3, `client counts ${[...seen.clients]}`);
  assert.ok(seen.tunnelsUp.size > 1);
});

test('the history grows by one point per interval, up to a day', () => {
  const net = createNetwork({ seed: 2, points: 10 });
  advance(net, 60 * 5);
  assert.equal(frame(net).verlauf.series[0].points.length, 15);
  const full = createNetwork({ seed: 2 });
  advance(full, 120);
  assert.equal(frame(full).verlauf.series[0].points.length, MAX_POINTS);
});

test('rates walk from frame to frame', () => {
  const net = createNetwork({ seed: 5 });
  const first = frame(net);
  advance(net, 1);
  const second = frame(net);
  assert.notDeepEqual(first.live.clients.map((c) => c.rx), second.live.clients.map((c) => c.rx));
  assert.equal(second.live.now, first.live.now + 1);
});

test('the same seed gives the same frames; the client count is bounded', () => {
  assert.equal(JSON.stringify(frame(createNetwork({ seed: 9, now: 1 }))), JSON.stringify(frame(createNetwork({ seed: 9, now: 1 }))));
  assert.equal(frame(createNetwork({ clients: 0 })).live.clients.length, 0);
  assert.equal(frame(createNetwork({ clients: 500 })).live.clients.length, MAX_CLIENTS);
});

test('hostile frames carry markup and quotes in every text but the series keys', () => {
  const f = frame(createNetwork({ seed: 3, points: 2, clients: 2 }), { hostile: true });
  checkFrame(f);
  const strings = [];
  const walk = (v, key) => {
    if (typeof v === 'string') strings.push([key, v]);
    else if (Array.isArray(v)) v.forEach((x) => walk(x, key));
    else if (v && typeof v === 'object') Object.entries(v).forEach(([k, x]) => walk(x, k));
  };
  walk(f.live, '');
  walk(f.info, '');
  walk(f.verlauf.series.map(({ key, ...rest }) => rest), '');
  assert.ok(strings.length > 100);
  for (const [key, s] of strings) assert.ok(s.endsWith(HOSTILE), `${key}: ${s}`);
  for (const ch of ['<', '>', '&', '"', "'"]) assert.ok(HOSTILE.includes(ch));
});
