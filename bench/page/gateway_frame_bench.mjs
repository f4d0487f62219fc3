// How long the built page takes to handle one heavy gateway frame (150 clients, 60 containers,
// 8 series of 1,440 points, 200 shop orders): reading it and updating the visible view, style
// and layout included. Runs the page in Chromium with the fake host of the browser tests.
//
//   (cd frontend && npm run build) && node bench/page/gateway_frame_bench.mjs [frames]
//
// Prints one line per view: median and 95th percentile in milliseconds.
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const frontend = join(fileURLToPath(new URL(".", import.meta.url)), "..", "..", "frontend");
const { start_chromium } = await import(join(frontend, "tests", "browser", "chromium.mjs"));
const { make_frame, HEAVY } = await import(join(frontend, "tests", "fixtures", "gateway_frame.mjs"));

const FRAMES = Number(process.argv[2] ?? 100);
const VIEWS = [
  ["Übersicht", []],
  ["Netzwerk", []],
  ["Netzwerk", ["DHCP"]],
  ["Hosting", ["Docker"]],
  ["Shop", []],
  ["Userverwaltung", []],
];

// Successive frames, one second apart: every one changes what the view shows.
const frames = [0, 1, 2, 3, 4, 5, 6, 7].map((tick) => JSON.stringify(make_frame({ ...HEAVY, tick })));

const { server, browser, close } = await start_chromium();
try {
  const context = await browser.newContext({ locale: "de-DE", viewport: { width: 1280, height: 900 } });
  await context.addInitScript({ path: join(frontend, "tests", "browser", "fake_host.js") });
  const page = await context.newPage();
  await page.goto(server.origin + "/");
  await page.locator("form.login input").nth(0).fill("bench");
  await page.locator("form.login input").nth(1).fill("richtig");
  await page.locator("form.login button").click();
  await page.locator(".shell").waitFor();
  console.log(`frame: ${frames[0].length} bytes, ${FRAMES} frames per view`);
  for (const [tab, subs] of VIEWS) {
    await page.locator("nav.tabs button", { hasText: tab }).click();
    for (const sub of subs) await page.locator("nav.sub-tabs button", { hasText: sub }).first().click();
    const times = await page.evaluate(
      ({ frames, count }) => {
        const out = [];
        for (let i = 0; i < count + 10; i++) {
          const start = performance.now();
          window.__fake.emit("netz:state", frames[i % frames.length]);
          void document.body.offsetHeight; // style and layout of the new view
          if (i >= 10) out.push(performance.now() - start);
        }
        return out;
      },
      { frames, count: FRAMES },
    );
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    console.log(`${[tab, ...subs].join(" · ").padEnd(22)} median ${at(0.5).toFixed(2)} ms  p95 ${at(0.95).toFixed(2)} ms`);
  }
} finally {
  await close();
}
