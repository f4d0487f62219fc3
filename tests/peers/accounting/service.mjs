// A stand-in for the accounting service: just enough of its HTTPS interface for the native client
// to be tested end to end. A test scripts faults, manages accounts and sessions and reads the log
// of every request the service received through `order` (see main.mjs).
import { createServer as createHttpsServer } from 'node:https';
import { randomBytes } from 'node:crypto';
import { generateKeypair, openRequest, sealReply } from './envelope.mjs';

export const SESSION_COOKIE = 'solvarin_session';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The whole request body; with `bytesPerSecond` read no faster than that, so that the client's
// sending has to wait for the service (the stream is not read while we wait).
const readBody = async (req, bytesPerSecond) => {
  const chunks = [];
  let received = 0;
  const started = Date.now();
  for await (const chunk of req) {
    chunks.push(chunk);
    received += chunk.length;
    if (bytesPerSecond) await sleep(started + (received * 1000) / bytesPerSecond - Date.now());
  }
  return Buffer.concat(chunks);
};

// Reads the first `after` bytes of the request body and then no more, without ever ending the
// request: the client's sending, or its wait for a reply, stalls.
const stopReading = (req, after) =>
  new Promise((resolve) => {
    let received = 0;
    const enough = () => {
      req.pause();
      resolve(received);
    };
    if (after <= 0) return enough();
    req.on('data', (chunk) => {
      received += chunk.length;
      if (received >= after) enough();
    });
    req.on('end', () => resolve(received));
  });

// `count` bytes of the download pattern from byte `offset` on: byte i of a body is i % 251.
const patternBytes = (offset, count) => {
  const bytes = Buffer.alloc(count);
  for (let i = 0; i < count; i++) bytes[i] = (offset + i) % 251;
  return bytes;
};

// A document of `bytes` bytes of the pattern, sent at `bytes_per_second` in tenths of a second.
const sendSlowly = async (res, { bytes, bytes_per_second: rate }) => {
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(bytes) });
  const started = Date.now();
  const step = Math.max(1, Math.floor(rate / 10));
  for (let sent = 0; sent < bytes && !res.destroyed;) {
    const n = Math.min(step, bytes - sent);
    res.write(patternBytes(sent, n));
    sent += n;
    await sleep(started + (sent * 1000) / rate - Date.now());
  }
  res.end();
};

const json = (res, status, value, headers = {}) => {
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(JSON.stringify(value));
};

// A route matches its path exactly, or every path below it when it ends in '/'.
const pathMatches = (pattern, pathname) =>
  pattern.endsWith('/') ? pathname.startsWith(pattern) : pathname === pattern;

const rawPathname = (url) => url.split('?')[0];

export class AccountingService {
  constructor({ cert, key, accounts = {} }) {
    this.tls = { cert, key };
    this.accounts = new Map(Object.entries(accounts));
    this.sessions = new Map(); // session id -> user name
    this.keypair = generateKeypair();
    this.routes = [];
    this.faults = [];
    this.log = [];
    this.orders = new Map(); // op -> handler(order) of an area's own orders
    this.registerBuiltins();
  }

  // handler(ctx) -> undefined; ctx has req, res, body, entry, fault, user, service.
  addRoute(method, path, handler) {
    this.routes.push({ method, path, handler });
  }

  // An order of an area (see main.mjs): handler(order) -> the order's value.
  addOrder(op, handler) {
    this.orders.set(op, handler);
  }

  // handler(value, ctx) -> reply value. The request must carry a live session and an envelope
  // sealed to this service; the reply goes back sealed to the request's client key.
  addEncryptedRoute(method, path, handler) {
    this.addRoute(method, path, async (ctx) => {
      if (!ctx.user) return json(ctx.res, 401, { error: 'not signed in' });
      const opened = this.openEnvelope(ctx);
      if (!opened) return;
      let value;
      try {
        value = JSON.parse(opened.plaintext.toString('utf8'));
      } catch {
        return json(ctx.res, 400, { error: 'plaintext is not JSON' });
      }
      const reply = await handler(value, ctx);
      const fault = ctx.fault ?? {};
      // The route's work is done, but its answer never leaves: the connection closes first.
      if (fault.lose_reply) return ctx.res.socket?.destroy();
      const plaintext = fault.plaintext_hex !== undefined
        ? Buffer.from(fault.plaintext_hex, 'hex')
        : Buffer.from(JSON.stringify(reply), 'utf8');
      json(ctx.res, 200, sealReply(plaintext, opened.clientPk, fault.tamper ?? {}));
    });
  }

  openEnvelope(ctx) {
    try {
      const envelope = JSON.parse(ctx.body.toString('utf8'));
      const opened = openRequest(envelope, this.keypair.secretKey);
      ctx.entry.plaintext = opened.plaintext.toString('utf8');
      ctx.entry.plaintext_hex = opened.plaintext.toString('hex');
      return opened;
    } catch (e) {
      json(ctx.res, 400, { error: `envelope: ${e.message}` });
      return null;
    }
  }

  sessionUser(cookieHeader) {
    if (!cookieHeader) return null;
    for (const part of cookieHeader.split(';')) {
      const [name, ...rest] = part.trim().split('=');
      if (name === SESSION_COOKIE) {
        const user = this.sessions.get(rest.join('='));
        if (user) return user;
      }
    }
    return null;
  }

  registerBuiltins() {
    this.addRoute('GET', '/api/crypto/server-pubkey', ({ res }) =>
      json(res, 200, { public_key: this.keypair.publicKey.toString('base64') }));

    this.addRoute('POST', '/auth/login', (ctx) => {
      const opened = this.openEnvelope(ctx);
      if (!opened) return;
      let creds;
      try {
        creds = JSON.parse(opened.plaintext.toString('utf8'));
      } catch {
        return json(ctx.res, 400, { error: 'plaintext is not JSON' });
      }
      if (typeof creds.username !== 'string' || this.accounts.get(creds.username) !== creds.password) {
        return json(ctx.res, 401, { error: 'invalid credentials' });
      }
      const sid = randomBytes(16).toString('hex');
      this.sessions.set(sid, creds.username);
      const cookies = ctx.fault?.set_cookie ?? [
        `${SESSION_COOKIE}={sid}; Path=/; HttpOnly; Secure; SameSite=Lax`,
        `solvarin_lang=de`,
      ];
      json(ctx.res, 200, { ok: true }, { 'Set-Cookie': cookies.map((c) => c.replaceAll('{sid}', sid)) });
    });

    this.addRoute('GET', '/api/session', ({ res, user }) =>
      user ? json(res, 200, { username: user, rolle: 'mitarbeiter' }) : json(res, 401, { error: 'no session' }));

    // The test route of the envelope: answers what it opened, so that a test sees both directions.
    this.addEncryptedRoute('POST', '/api/test/echo', (value, { user }) => ({ echo: value, user }));

    this.addRoute('GET', '/api/test/download/', ({ res, user }) => {
      if (!user) return json(res, 401, { error: 'not signed in' });
      res.writeHead(200, {
        'Content-Type': 'application/pdf',
        'Content-Disposition': 'attachment; filename="dokument.pdf"',
      });
      res.end(Buffer.from('%PDF-1.4 Testdokument\n', 'latin1'));
    });
  }

  takeFault(method, pathname) {
    const i = this.faults.findIndex((f) => (!f.method || f.method === method) && pathMatches(f.path, pathname));
    if (i < 0) return null;
    const fault = this.faults[i];
    if (fault.times !== undefined && fault.times !== null && --fault.times <= 0) this.faults.splice(i, 1);
    return fault;
  }

  async handle(req, res) {
    const pathname = rawPathname(req.url);
    // Taken before the body is read: some faults are about how it is read.
    const fault = this.takeFault(req.method, pathname);
    const entry = {
      method: req.method,
      url: req.url,
      cookie: req.headers.cookie ?? null,
      content_type: req.headers['content-type'] ?? null,
    };
    if (fault?.stalled_upload) {
      // Logged with the size of what was read; no answer ever comes.
      entry.received = await stopReading(req, fault.stalled_upload.after ?? 0);
      this.log.push(entry);
      return;
    }
    const body = await readBody(req, fault?.slow_upload?.bytes_per_second);
    entry.body = body.toString('utf8');
    this.log.push(entry);
    res.on('finish', () => { entry.status = res.statusCode; });

    if (fault?.expire_sessions) this.sessions.clear();
    if (fault?.headers) {
      // Headers of a fault replace the route's own; null removes one.
      const writeHead = res.writeHead.bind(res);
      res.writeHead = (status, headers = {}) => {
        const merged = { ...headers };
        for (const [name, value] of Object.entries(fault.headers)) {
          for (const k of Object.keys(merged)) if (k.toLowerCase() === name.toLowerCase()) delete merged[k];
          if (value !== null) merged[name] = value;
        }
        return writeHead(status, merged);
      };
    }
    if (fault?.cut_body) {
      // The head promises more than ever comes: the connection breaks off inside the body.
      res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': '1000' });
      res.write('{"cut":');
      setTimeout(() => res.socket?.destroy(), 50);
      return;
    }
    if (fault?.slow_download) return sendSlowly(res, fault.slow_download);
    if (fault?.stalled_download) {
      // The head promises `bytes`, `after` of them come, then nothing more while the connection
      // stays open.
      const { bytes, after = 0 } = fault.stalled_download;
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(bytes) });
      res.write(patternBytes(0, after));
      return;
    }
    if (fault?.status !== undefined) {
      res.writeHead(fault.status, fault.content_type ? { 'Content-Type': fault.content_type } : {});
      return res.end(fault.body ?? '');
    }

    const route = this.routes.find((r) => r.method === req.method && pathMatches(r.path, pathname));
    if (!route) return json(res, 404, { error: 'no such route' });
    const user = this.sessionUser(req.headers.cookie);
    try {
      await route.handler({ req, res, body, entry, fault, user, service: this });
    } catch (e) {
      if (!res.headersSent) json(res, 500, { error: String(e?.message ?? e) });
      else res.destroy();
    }
  }

  // One order of a test (see main.mjs); answers the order's value.
  order(order) {
    switch (order.op) {
      case 'log': return this.log;
      case 'clear_log': this.log = []; return null;
      case 'fault': this.faults.push(...[].concat(order.fault)); return null;
      case 'clear_faults': this.faults = []; return null;
      case 'account': this.accounts.set(order.username, order.password); return null;
      case 'expire_sessions': this.sessions.clear(); return null;
      case 'server_key': return this.keypair.publicKey.toString('base64');
      default:
        if (this.orders.has(order.op)) return this.orders.get(order.op)(order);
        throw new Error(`unknown order ${order.op}`);
    }
  }

  async start() {
    this.server = createHttpsServer(this.tls, (req, res) =>
      this.handle(req, res).catch((e) => {
        // A client that went away mid-request must not end the service.
        process.stderr.write(`request failed: ${e?.stack ?? e}\n`);
        res.destroy();
      }));
    this.server.on('tlsClientError', () => {});
    await new Promise((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    return this.server.address().port;
  }

  close() {
    this.server?.close();
  }
}
