// The simulated update endpoint. Speaks HTTPS with the test PKI on a loopback port, serves a
// release manifest at /latest.json and packages under /packages/, and logs every request.
// Packages are signed when a case is chosen, by Debian's `minisign` with keys made for this run.
//
// Orders on stdin, one JSON object a line, each answered on stdout as {"id":N,"ok":...}:
//   {"id":1,"op":"case","name":"good","marker":"/path/to/marker","faults":["redirect-package"]}
//                           what is offered from now on, and how (faults may be left out: none)
//   {"id":2,"op":"pubkey"}  the key packages are signed with (Base64 of its minisign .pub file)
//   {"id":3,"op":"log"}     the requests so far: [{"method","path","accept","user_agent"}]
//   {"id":4,"op":"clear_log"}  also sets the count of "closed" back to 0
//   {"id":5,"op":"closed"}  how many connections the client has closed since (once the manifest's
//                           connection is among them, the client has read its whole answer)
// The first stdout line is {"listening":PORT}. Options: --pki DIR (required), --case NAME and
// --marker FILE (a case to start with).
//
// The installer of every case that offers one is a shell script that writes its arguments, one a
// line, then "session=<its session id> pid=<its pid>" and "stdin=<what its stdin is>" into the
// case's marker file (written beside it and renamed, so a reader never sees half of it).
//
// The versions offered follow the repository's VERSION, the version of the program under test:
// SAME is VERSION itself, NEWER the next patch (1.2.3: 1.2.4), OLDER a lower plain version (1.2.3:
// 1.2.2, 1.2.0: 1.1.0, 1.0.0: 0.0.0). VERSION 0.0.0 has none, and the case "older" then fails.
//
// Cases:
//   no-update        /latest.json answers 204
//   same, older      SAME and OLDER, with a good package
//   other-platform   NEWER with a package for windows-x86_64 only
//   same-other-platform  SAME with a package for windows-x86_64 only
//   broken-manifest  a body cut off in the middle of the JSON (always the same text, whose version,
//                    0.0.7, is never read)
//   bad-pub-date     NEWER with "pub_date":"2026-02-30T10:00:00Z"
//   server-error     /latest.json answers 500
//   package-missing  NEWER whose package answers 404
//   other-key        NEWER whose package is signed by another key
//   tampered         NEWER whose package was changed after signing
//   good             NEWER with the installer as "linux-x86_64-run" and, as "linux-x86_64", a
//                    package signed by another key that must not be taken
//   archive          NEWER with only "linux-x86_64": a .tar.gz holding the installer
//   single           NEWER with the installer as top-level url and signature
//   archive-two      NEWER with a .tar.gz holding the installer and a second file
//   not-installer    NEWER whose signed package is a plain text file
//   bad-interpreter  NEWER whose signed installer names an interpreter that does not exist
//
// Faults, switched on with a case (the next case switches them off again unless it names them):
//   redirect-manifest  /latest.json leads to the manifest through five redirects
//   redirect-six       /latest.json leads to the manifest through six redirects
//   redirect-package   every package URL leads to its package through five redirects
//   redirect-http      every package URL redirects to the same package over http://
// The redirects take turns with the status (301, 302, 303, 307, 308) and with the form of the
// Location (an absolute path, a whole URL); a path /moved/N/REST redirects N + 1 times, to /REST.
import { createServer } from 'node:https';
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve_orders } from '../order_lines.mjs';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
  options: {
    pki: { type: 'string' },
    case: { type: 'string' },
    marker: { type: 'string' },
  },
});
if (!args.pki) throw new Error('--pki DIR is required');

// SAME, OLDER (null for VERSION 0.0.0) and NEWER, from the repository's VERSION (see above).
function versions() {
  const text = readFileSync(new URL('../../../VERSION', import.meta.url), 'utf8').trim();
  const parts = /^(\d+)\.(\d+)\.(\d+)$/.exec(text);
  if (!parts) throw new Error(`VERSION holds no version: "${text}"`);
  const [major, minor, patch] = parts.slice(1).map(BigInt);
  let older = null;
  if (patch > 0n) older = `${major}.${minor}.${patch - 1n}`;
  else if (minor > 0n) older = `${major}.${minor - 1n}.0`;
  else if (major > 0n) older = `${major - 1n}.0.0`;
  return { same: text, older, newer: `${major}.${minor}.${patch + 1n}` };
}
const { same, older, newer } = versions();

const work = mkdtempSync(join(tmpdir(), 'quorvel-update-peer-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

function makeKey(name) {
  execFileSync('minisign', ['-G', '-W', '-p', join(work, `${name}.pub`), '-s', join(work, `${name}.sec`)], { stdio: 'ignore' });
}
makeKey('key');
makeKey('other');
const pubkey = readFileSync(join(work, 'key.pub')).toString('base64');

let serial = 0;
// Base64 of the minisign signature file of `bytes`, made with the named key.
function sign(bytes, key = 'key') {
  const file = join(work, `package-${++serial}`);
  writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', join(work, `${key}.sec`), '-m', file, '-x', `${file}.minisig`,
    '-t', `file:quorvel-${serial}`], { stdio: 'ignore' });
  return readFileSync(`${file}.minisig`).toString('base64');
}

const shellQuote = (text) => `'${text.replaceAll("'", "'\\''")}'`;
function installer(marker, interpreter = '/bin/sh') {
  const to = shellQuote(marker ?? '/dev/null');
  const part = shellQuote(`${marker ?? '/dev/null'}.part`);
  return Buffer.from(`#!${interpreter}
# Test installer: records how it was started.
{
  for a in "$@"; do printf '%s\\n' "$a"; done
  echo "session=$(cut -d' ' -f6 /proc/$$/stat) pid=$$"
  echo "stdin=$(readlink /proc/$$/fd/0)"
} > ${part} && mv ${part} ${to}
`);
}

// A .tar.gz holding the named files (name -> bytes), each executable.
function tarGz(files) {
  const dir = join(work, `archive-${++serial}`);
  mkdirSync(dir);
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(dir, name), bytes);
    chmodSync(join(dir, name), 0o755);
  }
  const out = `${dir}.tar.gz`;
  execFileSync('tar', ['-czf', out, '-C', dir, ...Object.keys(files)]);
  return readFileSync(out);
}

const state = { manifestStatus: 200, manifest: '', packages: new Map(), faults: new Set(), log: [], closed: 0 };
let port = 0;
const faultNames = ['redirect-manifest', 'redirect-six', 'redirect-package', 'redirect-http'];

// Offers `bytes` as a package signed by `key` (or a given signature) and answers its entry.
function offer(name, bytes, { key = 'key', signature, served } = {}) {
  state.packages.set(name, served ?? bytes);
  let path = `/packages/${name}`;
  if (state.faults.has('redirect-package')) path = `/moved/4${path}`;
  if (state.faults.has('redirect-http')) path = `/plain${path}`;
  return { url: `https://127.0.0.1:${port}${path}`, signature: signature ?? sign(bytes, key) };
}

function choose(name, marker, faults = []) {
  for (const fault of faults) if (!faultNames.includes(fault)) throw new Error(`unknown fault ${fault}`);
  state.faults = new Set(faults);
  state.packages = new Map();
  state.manifestStatus = 200;
  const good = () => offer('installer', installer(marker));
  const release = (version, platforms, extra = {}) => {
    state.manifest = JSON.stringify({ version, notes: 'Fehlerbehebungen', pub_date: '2026-12-01T10:00:00Z', ...extra, platforms });
  };
  switch (name) {
    case 'no-update': state.manifestStatus = 204; state.manifest = ''; break;
    case 'same': release(same, { 'linux-x86_64-run': good() }); break;
    case 'older':
      if (older === null) throw new Error(`VERSION is ${same}: there is no older version to offer`);
      release(older, { 'linux-x86_64-run': good() });
      break;
    case 'other-platform': release(newer, { 'windows-x86_64': good() }); break;
    case 'same-other-platform': release(same, { 'windows-x86_64': good() }); break;
    case 'broken-manifest': state.manifest = '{"version":"0.0.7","platforms":{"linux-x86_64-run":{"url":'; break;
    case 'bad-pub-date': release(newer, { 'linux-x86_64-run': good() }, { pub_date: '2026-02-30T10:00:00Z' }); break;
    case 'server-error': state.manifestStatus = 500; state.manifest = 'internal error'; break;
    case 'package-missing': {
      const entry = good();
      state.packages.delete('installer');
      release(newer, { 'linux-x86_64-run': entry });
      break;
    }
    case 'other-key': release(newer, { 'linux-x86_64-run': offer('installer', installer(marker), { key: 'other' }) }); break;
    case 'tampered': {
      const bytes = installer(marker);
      const changed = Buffer.from(bytes);
      changed[changed.length - 2] ^= 0x01;
      release(newer, { 'linux-x86_64-run': offer('installer', bytes, { served: changed }) });
      break;
    }
    case 'good':
      release(newer, {
        'linux-x86_64-run': good(),
        'linux-x86_64': offer('fallback', installer(marker), { key: 'other' }),
      });
      break;
    case 'archive':
      release(newer, { 'linux-x86_64': offer('installer.tar.gz', tarGz({ 'quorvel-installer': installer(marker) })) });
      break;
    case 'single': {
      const entry = good();
      state.manifest = JSON.stringify({ version: newer, url: entry.url, signature: entry.signature });
      break;
    }
    case 'archive-two':
      release(newer, {
        'linux-x86_64': offer('two.tar.gz', tarGz({ 'quorvel-installer': installer(marker), 'LIESMICH.txt': 'Hallo\n' })),
      });
      break;
    case 'not-installer': release(newer, { 'linux-x86_64-run': offer('notes.txt', Buffer.from('Nur ein Text.\n')) }); break;
    case 'bad-interpreter':
      release(newer, { 'linux-x86_64-run': offer('installer', installer(marker, '/nonexistent/quorvel-shell')) });
      break;
    default: throw new Error(`unknown case ${name}`);
  }
  return true;
}

const https = createServer({ key: readFileSync(join(args.pki, 'server.key')), cert: readFileSync(join(args.pki, 'server.pem')) },
  (req, res) => {
    const path = new URL(req.url, 'https://peer').pathname;
    state.log.push({ method: req.method, path, accept: req.headers.accept ?? null, user_agent: req.headers['user-agent'] ?? null });
    const reply = (status, body, type) => {
      const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body ?? '');
      res.writeHead(status, status === 204 ? {} : { 'content-type': type, 'content-length': bytes.length });
      res.end(status === 204 ? undefined : bytes);
    };
    const redirect = (status, location) => {
      res.writeHead(status, { location, 'content-type': 'text/plain', 'content-length': 5 });
      res.end('moved');
    };
    const moved = path.match(/^\/moved\/(\d+)(\/.*)$/);
    if (moved) {
      const left = Number(moved[1]);
      const next = left > 0 ? `/moved/${left - 1}${moved[2]}` : moved[2];
      return redirect([301, 302, 303, 307, 308][left % 5], left % 2 ? next : `https://127.0.0.1:${port}${next}`);
    }
    if (path.startsWith('/plain/')) return redirect(302, `http://127.0.0.1:${port}${path.slice('/plain'.length)}`);
    const manifestPath = state.faults.has('redirect-manifest') || state.faults.has('redirect-six') ? '/release.json' : '/latest.json';
    if (path === '/latest.json' && manifestPath !== path) {
      return redirect(308, `/moved/${state.faults.has('redirect-six') ? 4 : 3}${manifestPath}`);
    }
    if (path === manifestPath) return reply(state.manifestStatus, state.manifest, 'application/json');
    const name = path.startsWith('/packages/') ? path.slice('/packages/'.length) : null;
    if (name !== null && state.packages.has(name)) return reply(200, state.packages.get(name), 'application/octet-stream');
    return reply(404, 'not found', 'text/plain');
  });
https.on('tlsClientError', () => {});
https.on('connection', (socket) => socket.on('close', () => { state.closed += 1; }));

const orders = {
  case: (o) => choose(o.name, o.marker, o.faults),
  pubkey: () => pubkey,
  log: () => state.log,
  clear_log: () => { state.log = []; state.closed = 0; return true; },
  closed: () => state.closed,
};

https.listen(0, '127.0.0.1', () => {
  port = https.address().port;
  if (args.case) choose(args.case, args.marker);
  process.stdout.write(JSON.stringify({ listening: port }) + '\n');
  serve_orders(orders);
});
