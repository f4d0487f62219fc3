// Serves a built page the way the desktop shell does: fixed content types and, for HTML, the
// app's security policy with the script hashes of netzfx.js and the bundle added, so that a
// page relying on an unlisted inline script fails here as it would in the window.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join } from "node:path";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

export const POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data:",
  "font-src 'self'",
  "connect-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "frame-ancestors 'none'",
  "form-action 'none'",
];

const sha256 = (bytes) => `'sha256-${createHash("sha256").update(bytes).digest("base64")}'`;

export function served_policy(dist) {
  const hashes = ["netzfx.js", "quorvel.js"].map((f) => sha256(readFileSync(join(dist, f))));
  return POLICY.map((d) => (d.startsWith("script-src ") ? `${d} ${hashes.join(" ")}` : d)).join("; ");
}

/** Starts the server on a free loopback port; resolves with its origin and a close function. */
export function serve(dist) {
  const policy = served_policy(dist);
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    if (path === "/" || path.includes("..")) path = "/index.html";
    let body;
    try {
      body = readFileSync(join(dist, path));
    } catch {
      path = "/index.html";
      body = readFileSync(join(dist, path));
    }
    const headers = { "Content-Type": TYPES[extname(path)] ?? "application/octet-stream" };
    if (path.endsWith(".html")) headers["Content-Security-Policy"] = policy;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ origin: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}
