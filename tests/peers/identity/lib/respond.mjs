// Scripted replies shared by every route: a status with a body, a delay before the head, a body
// cut off midway, a body that trickles in.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Sends `body` (a string or Buffer) under `status`, shaped by the fault fields:
//   delay_ms   wait before sending anything
//   cut_after  send only this many body bytes, then drop the connection
//   trickle_ms send the body one byte per interval
//   headers    extra response headers
//   padding    this many blanks before the body (a JSON body stays the same JSON), sent without
//              a length, so that only counting what arrives can tell how large the reply is
export async function send(res, status, body, fault = {}, headers = {}) {
  if (fault.delay_ms) await sleep(fault.delay_ms);
  if (res.destroyed) return;
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body ?? '', 'utf8');
  if (fault.padding !== undefined) {
    res.writeHead(status, { ...headers, ...(fault.headers ?? {}) });
    const blanks = Buffer.alloc(1 << 20, ' ');
    for (let left = fault.padding; left > 0 && !res.destroyed; left -= blanks.length) {
      if (!res.write(blanks.subarray(0, Math.min(left, blanks.length)))) {
        await new Promise((resolve) => {
          const done = () => {
            res.off('drain', done);
            res.off('close', done);
            resolve();
          };
          res.on('drain', done);
          res.on('close', done);
        });
      }
    }
    res.end(bytes);
    return;
  }
  res.writeHead(status, { 'content-length': bytes.length, ...headers, ...(fault.headers ?? {}) });
  if (fault.cut_after !== undefined) {
    res.write(bytes.subarray(0, fault.cut_after));
    await sleep(50);
    res.socket?.destroy();
    return;
  }
  if (fault.trickle_ms) {
    for (let i = 0; i < bytes.length && !res.destroyed; i++) {
      res.write(bytes.subarray(i, i + 1));
      await sleep(fault.trickle_ms);
    }
    res.end();
    return;
  }
  res.end(bytes);
}
