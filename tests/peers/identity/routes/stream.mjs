// GET /api/app/stream?device_id=...: the gateway's live state, one frame per line, each sealed
// under the device's key, at `server.hz` frames a second (1 by default, at most 50) until the
// client leaves. Refuses a wrong application key and an unknown device with 403.
//
// A scripted fault (next request only) shapes one response instead; every field is optional:
//   status: N            answer N with `body` and nothing else (401, 403, 503, 599, ...)
//   script: [item...]    send these lines first, in order; an item is
//                          "frame"                 one generated frame
//                          {"frame":{"hostile":true}}  a frame with < > & " ' in every text
//                          {"plain":"text"}        this text sealed
//                          {"plain_hex":"c3 28"}   these bytes sealed (not UTF-8, say)
//                          {"raw":"text"}          this text as the line, unsealed
//                          {"other_key":"text"}    this text sealed under another key
//                          {"sized":N}             a frame-shaped JSON text of N bytes, sealed
//                        and may carry "eol" (default "\n"; "\r\n", or "" for none)
//   chunk: "line"|"all"|N  how the bytes go out: one write per line (default), all lines in
//                        one write, or N bytes per write
//   repeat: N            send the script's lines N times over (sealed once)
//   gap_ms: N            pause between writes
//   then: "live"|"end"|"hold"|"break"|"endless"
//                        after the script: go on with live frames (default without a script),
//                        end the body cleanly, keep the response open and silent, drop the
//                        connection in the middle of the body, or send one line that never ends
//   hz: N                frames a second for the live part (at most 50)
//
// The log entry of a stream request lists the SHA-256 (hex) of every frame it carried, in
// `frames`.
import { createHash, randomBytes } from 'node:crypto';
import { advance, createNetwork, frameText } from '../lib/frames.mjs';
import { seal } from '../lib/kdev.mjs';
import { send, sleep } from '../lib/respond.mjs';

const MAX_HZ = 50;

// The frames a response carried are logged by their SHA-256, so that tests can check what arrived
// without the log holding every frame.
const MAX_LOGGED_FRAMES = 1000;
function sealFrame(device, text, entry) {
  entry.frames ??= [];
  if (entry.frames.length < MAX_LOGGED_FRAMES) entry.frames.push(createHash('sha256').update(text, 'utf8').digest('hex'));
  return seal(device.kdev, Buffer.from(text, 'utf8'));
}

// A frame with one long series, `size` bytes of JSON in all.
function sizedFrame(size) {
  const head = '{"verlauf":{"iv":60,"series":[{"key":"rx","label":"Empfangen","unit":"B/s","points":[';
  const tail = '1]}]},"live":{},"info":{}}';
  const count = Math.max(0, Math.floor((size - head.length - tail.length) / 11));
  const text = head + '2453371.06,'.repeat(count) + tail;
  return text + ' '.repeat(Math.max(0, size - text.length));
}

function lineOf(item, device, net, entry) {
  if (item === 'frame' || item.frame) return sealFrame(device, frameText(net, item.frame ?? {}), entry);
  if (item.plain !== undefined) return seal(device.kdev, Buffer.from(item.plain, 'utf8'));
  if (item.plain_hex !== undefined) return seal(device.kdev, Buffer.from(item.plain_hex.replace(/\s+/g, ''), 'hex'));
  if (item.other_key !== undefined) return seal(randomBytes(32), Buffer.from(item.other_key, 'utf8'));
  if (item.raw !== undefined) return item.raw;
  if (item.sized !== undefined) return sealFrame(device, sizedFrame(item.sized), entry);
  throw new Error(`unknown script item ${JSON.stringify(item)}`);
}

// Writes and waits until the socket took the bytes, so that `chunk` really shapes what arrives.
function write(res, bytes) {
  return new Promise((resolve) => {
    if (res.destroyed) return resolve(false);
    res.write(bytes, () => resolve(!res.destroyed));
  });
}

async function sendChunks(res, buffers, chunk, gap) {
  let pieces;
  if (chunk === 'all') pieces = [Buffer.concat(buffers)];
  else if (typeof chunk === 'number') {
    const all = Buffer.concat(buffers);
    pieces = [];
    for (let i = 0; i < all.length; i += chunk) pieces.push(all.subarray(i, i + chunk));
  } else pieces = buffers;
  for (const piece of pieces) {
    if (!(await write(res, piece))) return false;
    // A pause between writes keeps them apart on the wire; without one, small writes may merge.
    if (gap) await sleep(gap);
  }
  return true;
}

export function streamRoute(server) {
  return async (req, res, body, fault, entry) => {
    if (req.method !== 'GET') return send(res, 405, '', fault);
    if (req.headers['x-quorvel-key'] !== server.appKey) return send(res, 403, 'app key refused', fault);
    const deviceId = new URL(req.url, 'https://peer').searchParams.get('device_id');
    entry.device_id = deviceId;
    const device = server.devices.get(deviceId);
    if (!device) return send(res, 403, 'unknown device', fault);

    const net = server.network ?? (server.network = createNetwork({ seed: 7 }));
    const hz = Math.min(MAX_HZ, Math.max(0.1, fault.hz ?? server.hz ?? 1));
    res.writeHead(200, { 'content-type': 'text/plain; charset=utf-8', 'cache-control': 'no-store' });
    res.flushHeaders();
    const closed = new Promise((resolve) => res.on('close', resolve));
    let gone = false;
    closed.then(() => { gone = true; entry.closed_at = Date.now(); });

    const script = fault.script ?? [];
    const once = script.map((item) => Buffer.from(lineOf(item, device, net, entry) + (item.eol ?? '\n'), 'utf8'));
    const lines = Array.from({ length: fault.repeat ?? 1 }, () => once).flat();
    if (lines.length && !(await sendChunks(res, lines, fault.chunk ?? 'line', fault.gap_ms ?? 0))) return;
    const then = fault.then ?? (fault.script ? 'end' : 'live');
    switch (then) {
      case 'end': return res.end();
      case 'hold': return;
      case 'break':
        await sleep(50);
        return res.socket?.destroy();
      case 'endless': {
        const block = Buffer.alloc(64 * 1024, 'A');
        while (!gone && (await write(res, block)));
        return;
      }
      case 'live':
        while (!gone) {
          if (!(await write(res, sealFrame(device, frameText(net), entry) + '\n'))) return;
          await Promise.race([sleep(1000 / hz), closed]);
          advance(net, 1 / hz);
        }
        return;
      default: throw new Error(`unknown "then" ${then}`);
    }
  };
}
