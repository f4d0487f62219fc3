// The page's part of showing 500 orders: from the list command's answer (the JSON text the host
// hands over, parsed as the host does) to the table drawn with its 500 rows, in the built page in
// headless Chromium. Prints the median and spread of RUNS reloads.
//
//   cd frontend && npm run build && node ../bench/orders/page_render.mjs [RUNS]
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { bulkOrders } from "../../tests/peers/accounting/routes/orders.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const { start_chromium } = await import(join(root, "frontend", "tests", "browser", "chromium.mjs"));

const runs = Number(process.argv[2] ?? 30);
const text = JSON.stringify(bulkOrders(500));

const { browser, server, close } = await start_chromium();
try {
  const context = await browser.newContext({ locale: "de-DE", viewport: { width: 1180, height: 820 } });
  await context.addInitScript((list) => {
    window.__bench = { started: 0 };
    window.__QUORVEL__ = {
      core: {
        invoke(cmd) {
          if (cmd === "login") return Promise.resolve({ username: "anna", groups: [] });
          if (cmd === "bestellungen_list") {
            window.__bench.started = performance.now();
            return Promise.resolve(JSON.parse(list));
          }
          return Promise.resolve(null);
        },
      },
      event: { listen: () => Promise.resolve(() => {}) },
    };
  }, text);
  const page = await context.newPage();
  page.on("pageerror", (e) => console.error(String(e)));
  await page.goto(server.origin + "/");
  await page.locator("form.login input").nth(0).fill("anna");
  await page.locator("form.login input").nth(1).fill("x");
  await page.locator("form.login button").click();
  await page.locator("nav.tabs button", { hasText: "Bestellungen" }).click();
  await page.locator("tr.prow").nth(499).waitFor();

  const times = [];
  for (let i = 0; i < runs; i++) {
    times.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const first = document.querySelector("tr.prow");
            // Drawn: the old rows replaced by 500 new ones, then the next frame painted.
            const observer = new MutationObserver(() => {
              const rows = document.querySelectorAll("tr.prow");
              if (rows.length === 500 && rows[0] !== first) {
                observer.disconnect();
                const built = performance.now() - window.__bench.started;
                requestAnimationFrame(() =>
                  setTimeout(() => resolve([built, performance.now() - window.__bench.started]), 0),
                );
              }
            });
            observer.observe(document.body, { childList: true, subtree: true });
            [...document.querySelectorAll("nav.sub-tabs button")].find((b) => b.textContent === "↻ Aktualisieren").click();
          }),
      ),
    );
  }
  const summary = (values) => {
    values.sort((a, b) => a - b);
    const at = (q) => values[Math.min(values.length - 1, Math.floor(q * values.length))].toFixed(1);
    return `median ${at(0.5)} ms, min ${values[0].toFixed(1)} ms, p90 ${at(0.9)} ms`;
  };
  console.log(`500 orders (${(text.length / 1000).toFixed(0)} KB JSON), ${runs} runs`);
  console.log(`  answer to rows in the document: ${summary(times.map((t) => t[0]))}`);
  console.log(`  answer to the table drawn:      ${summary(times.map((t) => t[1]))}`);
} finally {
  await close();
}
