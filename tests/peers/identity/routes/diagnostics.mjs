// Routes under /_test/ that exercise the HTTPS client itself: what arrived, redirects, interim
// responses, streamed lines, slow and cut replies, replies that never end.
import { send, sleep } from '../lib/respond.mjs';

export function diagnosticsRoute() {
  return async (req, res, body, fault) => {
    const url = new URL(req.url, 'https://peer');
    const q = (name, fallback) => url.searchParams.get(name) ?? fallback;
    switch (url.pathname) {
      case '/_test/echo':
        return send(res, 200, JSON.stringify({
          method: req.method,
          url: req.url,
          httpVersion: req.httpVersion,
          tls_version: req.socket.getProtocol(),
          cipher: req.socket.getCipher().standardName,
          alpn: req.socket.alpnProtocol || '',
          headers: req.rawHeaders,
          body_b64: body.toString('base64'),
        }), fault, { 'content-type': 'application/json' });
      case '/_test/status':
        return send(res, Number(q('code', '200')), q('body', ''), fault);
      case '/_test/redirect':
        return send(res, 302, '', fault, { location: '/_test/echo', 'set-cookie': 'from_redirect=1' });
      case '/_test/interim':
        // An interim head carrying its own headers, then the final one.
        res.writeEarlyHints({ link: '</style.css>; rel=preload', 'x-interim': 'early' });
        return send(res, 200, 'final', fault, { 'x-final': 'yes', 'set-cookie': ['a=1; Path=/', 'b=2; Path=/'] });
      case '/_test/lines': {
        // n lines "line-<i>", one every interval_ms, then an optional unterminated tail.
        const n = Number(q('n', '3'));
        res.writeHead(200, { 'content-type': 'text/plain' });
        for (let i = 0; i < n && !res.destroyed; i++) {
          res.write(`line-${i}\n`);
          await sleep(Number(q('interval_ms', '0')));
        }
        if (q('tail', '')) res.write(q('tail', ''));
        if (q('hold', '') === '1') return; // stays open until the client leaves
        return res.end();
      }
      case '/_test/endless': {
        // 200, then 64 KiB chunks of "x" without a line feed until the client leaves; "declare"
        // sends that Content-Length first, whatever follows.
        const declared = q('declare', '');
        res.writeHead(200, declared ? { 'content-length': declared } : {});
        const chunk = Buffer.alloc(65536, 'x');
        while (!res.destroyed && !res.socket?.destroyed) {
          if (!res.write(chunk)) await new Promise((resolve) => { res.once('drain', resolve); res.once('close', resolve); });
        }
        return;
      }
      default:
        return send(res, 404, 'no such test route', fault);
    }
  };
}
