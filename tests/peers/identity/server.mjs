// The simulated identity and gateway server. Speaks HTTPS with the test PKI on a loopback port,
// logs every request, and takes its orders on stdin, one JSON object a line:
//
//   {"id":1,"op":"fault","path":"/api/app/login","fault":{...}}  next request to path gets the fault
//   {"id":2,"op":"log"}                                           the request log so far
//   {"id":3,"op":"account","name":"Anna","password":"...","groups":[...],"locked":false}
//   {"id":4,"op":"device","device_id":"dev-1","k_dev_b64":"...","expires":N}  a signed-in device
//   {"id":5,"op":"hz","hz":10}                                    frames a second of the stream
//
// Every log entry carries `at` (milliseconds since 1970) when its request arrived.
//
// Each order is answered on stdout as {"id":N,"ok":...}. The first stdout line is
// {"listening":PORT}. Options: --pki DIR (required), --host 127.0.0.1|::1, --app-key KEY, --hz N,
// --tls normal|tls11|secp521r1|foreign-suite|other-host|system-root|revoked, and for "normal"
// --tls-max TLSv1.2|TLSv1.3, --tls-ciphers LIST, --tls-curve NAME.
//
// Routes are small modules, one per endpoint, in `routes`.
import { createServer } from 'node:https';
import { readFileSync } from 'node:fs';
import { serve_orders } from '../order_lines.mjs';
import { parseArgs } from 'node:util';
import { loginRoute } from './routes/login.mjs';
import { diagnosticsRoute } from './routes/diagnostics.mjs';
import { actionRoute } from './routes/action.mjs';
import { streamRoute } from './routes/stream.mjs';
import { send } from './lib/respond.mjs';

const { values: args } = parseArgs({
  options: {
    pki: { type: 'string' },
    host: { type: 'string', default: '127.0.0.1' },
    'app-key': { type: 'string', default: 'qvTestAppKey0123456789-_abcdefghijklmnopqrs' },
    tls: { type: 'string', default: 'normal' },
    // Frames a second of the state stream (at most 50).
    hz: { type: 'string', default: '1' },
    // Narrow the normal server down, to show that the client offers each of these.
    'tls-max': { type: 'string' },
    'tls-ciphers': { type: 'string' },
    'tls-curve': { type: 'string' },
  },
});
if (!args.pki) throw new Error('--pki DIR is required');
const pki = (name) => readFileSync(`${args.pki}/${name}`);

// Each variant is a server the client must refuse, except "normal".
function tlsOptions(variant) {
  const base = { key: pki('server.key'), cert: pki('server.pem'), minVersion: 'TLSv1.2' };
  switch (variant) {
    case 'normal': return {
      ...base,
      ...(args['tls-max'] ? { maxVersion: args['tls-max'] } : {}),
      ...(args['tls-ciphers'] ? { ciphers: args['tls-ciphers'] } : {}),
      ...(args['tls-curve'] ? { ecdhCurve: args['tls-curve'] } : {}),
    };
    case 'tls11': return { ...base, minVersion: 'TLSv1.1', maxVersion: 'TLSv1.1', ciphers: 'DEFAULT@SECLEVEL=0' };
    case 'secp521r1': return { ...base, ecdhCurve: 'secp521r1' };
    case 'foreign-suite': return { ...base, maxVersion: 'TLSv1.2', ciphers: 'ECDHE-ECDSA-AES128-SHA256' };
    case 'other-host': return { ...base, cert: pki('other-host.pem') };
    case 'system-root': return { ...base, cert: pki('system-server.pem') };
    // Not one to refuse: revoked, but nothing in the program checks revocation.
    case 'revoked': return { ...base, cert: pki('revoked.pem') };
    default: throw new Error(`unknown --tls variant ${variant}`);
  }
}

const server = {
  appKey: args['app-key'],
  accounts: new Map([['anna', { name: 'Anna', password: 'Geheim-123', groups: ['staff', 'netz'], locked: false }]]),
  devices: new Map(), // device_id -> { user, kdev, expires }
  log: [],
  faults: new Map(), // path -> queue of faults
  hz: Number(args.hz),
};

const routes = [
  ['/api/app/login', loginRoute(server)],
  ['/api/app/action', actionRoute(server)],
  ['/api/app/stream', streamRoute(server)],
  ['/_test/', diagnosticsRoute(server)],
];

function takeFault(path) {
  const queue = server.faults.get(path);
  return queue?.length ? queue.shift() : {};
}

const https = createServer(tlsOptions(args.tls), (req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', async () => {
    const body = Buffer.concat(chunks);
    const path = new URL(req.url, 'https://peer').pathname;
    const entry = { method: req.method, url: req.url, headers: req.rawHeaders, body: body.toString('utf8'), at: Date.now() };
    server.log.push(entry);
    const fault = takeFault(path);
    try {
      if (fault.status !== undefined) return await send(res, fault.status, fault.body ?? '', fault);
      const route = routes.find(([prefix]) => (prefix.endsWith('/') ? path.startsWith(prefix) : path === prefix));
      if (!route) return await send(res, 404, 'not found', fault);
      await route[1](req, res, body, fault, entry);
    } catch (e) {
      process.stderr.write(`route failed: ${e.stack}\n`);
      if (!res.headersSent) send(res, 500, 'peer error');
    }
  });
});
https.on('tlsClientError', () => {}); // refused handshakes are what several tests are about

const orders = {
  fault(o) {
    if (!server.faults.has(o.path)) server.faults.set(o.path, []);
    server.faults.get(o.path).push(o.fault ?? {});
    return true;
  },
  log() {
    return server.log;
  },
  device(o) {
    server.devices.set(o.device_id, { user: o.user ?? 'Anna', kdev: Buffer.from(o.k_dev_b64, 'base64'), expires: o.expires ?? 0 });
    return true;
  },
  hz(o) {
    server.hz = o.hz;
    return true;
  },
  account(o) {
    server.accounts.set(o.name.toLowerCase(), { name: o.name, password: o.password, groups: o.groups ?? [], locked: !!o.locked });
    return true;
  },
};

https.listen(0, args.host, () => {
  process.stdout.write(JSON.stringify({ listening: https.address().port }) + '\n');
  serve_orders(orders);
});
