// The simulated accounting service. Speaks HTTPS with the test PKI on a loopback port, logs every
// request, and takes its orders on stdin, one JSON object a line, each answered on stdout as
// {"id":N,"ok":VALUE} (or {"id":N,"error":TEXT}). The first stdout line is {"listening":PORT}.
//
//   {"id":1,"op":"log"}                                 every request so far (method, url, cookie, body, ...)
//   {"id":2,"op":"clear_log"}
//   {"id":3,"op":"fault","fault":{...}|[...]}           see below
//   {"id":4,"op":"clear_faults"}
//   {"id":5,"op":"account","username":"anna","password":"..."}
//   {"id":6,"op":"expire_sessions"}                     every session ends on the server
//   {"id":7,"op":"server_key"}                          the service's public key (Base64)
//   further orders of an area: see its module in routes/
//
// A fault applies to the next `times` requests (all of them when absent) whose path matches
// `path` (exactly, or everything below it when it ends in '/') and `method` (when given):
//   status, body, content_type   answer this instead of the route (body may be empty)
//   headers                      header values that replace the route's own (null removes one;
//                                a text is sent as Latin-1, so any byte can be written)
//   cut_body                     answer 200 and break the connection off inside the body
//   slow_upload                  {bytes_per_second}: read the request body no faster, then go on
//                                as usual
//   stalled_upload               {after}: read that many bytes of the body, then neither read
//                                on nor answer
//   slow_download                {bytes, bytes_per_second}: answer 200 with a document of that
//                                many bytes (byte i is i % 251), sent no faster
//   stalled_download             {bytes, after}: answer 200 promising `bytes`, send `after` of
//                                them, then nothing more
//   expire_sessions              end every session before the request is handled
//   set_cookie                   the log-in's Set-Cookie values; "{sid}" stands for the session id
//   plaintext_hex                an encrypted route seals these bytes instead of its reply
//   lose_reply                   an encrypted route does its work, then closes the connection
//                                without answering: a change made whose answer never came
//   tamper                       how an encrypted route seals: {"otherKey":true}, {"aad":"base64-text"|"none"},
//                                {"nonceBytes":16}, {"ctBytes":1500}
//
// Options: --pki DIR (required: server.pem and server.key), --account name:password (repeatable).
// Closing stdin ends the service. Every module in routes/ adds the routes of one more area.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { AccountingService } from './service.mjs';

const { values: args } = parseArgs({
  options: {
    pki: { type: 'string' },
    account: { type: 'string', multiple: true, default: [] },
  },
});
if (!args.pki) throw new Error('--pki DIR is required');

const accounts = {};
for (const entry of args.account) {
  const colon = entry.indexOf(':');
  accounts[entry.slice(0, colon)] = entry.slice(colon + 1);
}

const service = new AccountingService({
  cert: readFileSync(join(args.pki, 'server.pem')),
  key: readFileSync(join(args.pki, 'server.key')),
  accounts,
});
const routesDir = join(dirname(fileURLToPath(import.meta.url)), 'routes');
for (const file of readdirSync(routesDir).filter((f) => f.endsWith('.mjs')).sort()) {
  const module = await import(pathToFileURL(join(routesDir, file)).href);
  module.register(service);
}
const port = await service.start();
process.stdout.write(`${JSON.stringify({ listening: port })}\n`);

const orders = createInterface({ input: process.stdin });
orders.on('line', (line) => {
  if (!line.trim()) return;
  let id = null;
  try {
    const order = JSON.parse(line);
    id = order.id ?? null;
    const value = service.order(order);
    process.stdout.write(`${JSON.stringify({ id, ok: value ?? null })}\n`);
  } catch (e) {
    console.error(`order failed: ${line}: ${e?.stack ?? e}`);
    process.stdout.write(`${JSON.stringify({ id, error: String(e?.message ?? e) })}\n`);
  }
});
orders.on('close', () => {
  service.close();
  process.exit(0);
});
