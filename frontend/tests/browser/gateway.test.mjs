// The gateway screens of the built page in Chromium, fed one realistic state frame through the
// fake host. Screenshots go to $QUORVEL_ARTIFACTS/page/gateway-*.png for a person to look at.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { HEAVY, make_frame } from "../fixtures/gateway_frame.mjs";
import { shots_folder, start_chromium } from "./chromium.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const shots = shots_folder();

let browser;
let server;
let chromium;
let context;
let page;
const problems = [];

before(async () => {
  chromium = await start_chromium();
  ({ browser, server } = chromium);
  context = await browser.newContext({ locale: "de-DE", viewport: { width: 1280, height: 900 } });
  await context.addInitScript({ path: join(here, "fake_host.js") });
  page = await context.newPage();
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
  await page.goto(server.origin + "/");
  await page.locator("form.login input").nth(0).fill("anna");
  await page.locator("form.login input").nth(1).fill("richtig");
  await page.locator("form.login button").click();
  await page.locator(".shell").waitFor();
  await page.evaluate((frame) => window.__fake.emit("netz:state", frame), JSON.stringify(make_frame()));
});

after(async () => {
  await context?.close();
  await chromium?.close();
});

async function open(tab, ...subs) {
  await page.locator("nav.tabs button", { hasText: tab }).click();
  for (const sub of subs) await page.locator("nav.sub-tabs button, nav.sub2-tabs button", { hasText: sub }).first().click();
}

// A screen is pictured as it stays: its fonts loaded, no transition still running, and what the
// last change asked for drawn (two animation frames on).
async function shot(name) {
  await page.waitForFunction(
    () =>
      document.fonts.status === "loaded" &&
      document.getAnimations().every((a) => !(a instanceof CSSTransition) || a.playState !== "running"),
  );
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  await page.screenshot({ path: join(shots, `gateway-${name}.png`), fullPage: true });
}

const screens = [
  ["uebersicht", ["Übersicht"], ".daemons .daemon", 6],
  ["auswertung", ["Netzwerk"], ".chart svg.cv", 2],
  ["dhcp-clients", ["Netzwerk", "DHCP"], ".clients .client", 12],
  ["dns-zonen", ["Netzwerk", "DNS", "Zonen"], ".zrow:not(.zhead)", 5],
  ["hosting", ["Hosting"], ".htab .hrow:not(.hhead)", 4],
  ["hosting-docker", ["Hosting", "Docker"], ".ktab .krow:not(.khead)", 6],
  ["shop", ["Shop"], "table.gitter tbody tr", 8],
  ["users", ["Userverwaltung"], ".btable .brow", 4],
  ["tasks", ["Tasks"], ".atab .arow:not(.ahead)", 5],
  ["system-log", ["System", "Protokoll"], ".evs .ev", 3],
];
for (const [name, path, rows, count] of screens) {
  test(`${name}: drawn from the frame`, async () => {
    await open(...path);
    assert.equal(await page.locator(`.content ${rows}`).count(), count);
    await shot(name);
    assert.deepEqual(problems, []);
  });
}

test("the Auswertung tiles and charts fit the content width", async () => {
  await open("Netzwerk");
  const { chart, content } = await page.evaluate(() => ({
    chart: document.querySelector(".chart svg.cv").getBoundingClientRect().width,
    content: document.querySelector(".content").getBoundingClientRect().width,
  }));
  assert.ok(chart > 200 && chart <= content, `chart ${chart} within ${content}`);
});

test("a blocklist chip sends its action and the notice says so", async () => {
  await open("Netzwerk", "DNS", "Blockliste");
  await page.locator('[data-block="ads.example"]').click();
  await page.locator("#toast.ok").waitFor();
  assert.equal(await page.locator("#toast").textContent(), "Übernommen");
  const last = await page.evaluate(() => window.__fake.calls.at(-1));
  assert.deepEqual(last, { cmd: "app_action", args: { req: { action: "dns_block_toggle", domain: "ads.example", aktiv: false } } });
  // The notice fades in: it is pictured once it shows in full.
  await page.waitForFunction(() => getComputedStyle(document.querySelector("#toast")).opacity === "1");
  await shot("blockliste-toast");
});

test("typing in the host form survives frames in the browser", async () => {
  await open("Netzwerk", "DNS", "Zonen");
  await page.locator("#host-name").fill("drucker");
  await page.locator("#host-ip").click();
  await page.keyboard.type("192.168.");
  const frame = make_frame();
  for (let i = 0; i < 10; i++) {
    frame.info.records.push({ name: `neu-${i}`, kind: "A", value: `192.168.10.${40 + i}`, source: "manuell" });
    await page.evaluate((f) => window.__fake.emit("netz:state", f), JSON.stringify(frame));
  }
  await page.keyboard.type("10.9");
  assert.equal(await page.locator(".zrow [data-hostdel]").count(), 11);
  assert.deepEqual([await page.locator("#host-name").inputValue(), await page.locator("#host-ip").inputValue()], ["drucker", "192.168.10.9"]);
  await shot("dns-zonen-typed");
});

test("a ✕ pressed while a frame puts another own host above it never deletes that host", async () => {
  await open("Netzwerk", "DNS", "Zonen");
  const frame = make_frame();
  await page.evaluate((f) => window.__fake.emit("netz:state", f), JSON.stringify(frame));
  const sent_since = (count) =>
    page.evaluate((count) => window.__fake.calls.slice(count).filter((c) => c.cmd === "app_action").map((c) => c.args.req), count);
  const calls = () => page.evaluate(() => window.__fake.calls.length);
  const box = await page.locator('.zrow [data-hostdel="nas"]').boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];

  // pressed and let go in one place: the row's own action
  let before = await calls();
  await page.mouse.click(x, y);
  assert.deepEqual(await sent_since(before), [{ action: "dns_host_remove", name: "nas" }]);

  // a frame between press and release puts "drucker" where "nas" was
  before = await calls();
  await page.mouse.move(x, y);
  await page.mouse.down();
  frame.info.records.splice(1, 0, { name: "drucker", kind: "A", value: "192.168.10.30", source: "manuell" });
  await page.evaluate((f) => window.__fake.emit("netz:state", f), JSON.stringify(frame));
  const under = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest("[data-hostdel]")?.getAttribute("data-hostdel"), [x, y]);
  assert.equal(under, "drucker");
  await page.mouse.up();
  const sent = await sent_since(before);
  assert.ok(
    sent.every((req) => req.action === "dns_host_remove" && req.name === "nas"),
    `sent ${JSON.stringify(sent)}`,
  );
});

test("the long lists keep every cell's text inside its column, at the window's first size and narrow", async () => {
  await page.evaluate((frame) => window.__fake.emit("netz:state", frame), JSON.stringify(make_frame(HEAVY)));
  try {
    for (const width of [1060, 760]) {
      await page.setViewportSize({ width, height: 760 });
      for (const [path, cells] of [
        [["Netzwerk", "DHCP"], ".clients .client > *"],
        [["Hosting", "Docker"], ".ktab .krow > *"],
        [["Shop"], ".karte tr > *"],
      ]) {
        await open(...path);
        // the rows drawn: those further down skip layout until scrolled near
        const spilled = await page.evaluate(
          (selector) =>
            [...document.querySelectorAll(`.content ${selector}`)]
              .filter((cell) => cell.getBoundingClientRect().top < innerHeight && cell.scrollWidth > cell.clientWidth + 1)
              .map((cell) => `${cell.className || cell.tagName}: ${cell.textContent}`),
          cells,
        );
        assert.deepEqual(spilled, [], `${path.join(" · ")} at ${width} px`);
      }
      // each column's heading stands over its column
      for (const [path, head, row] of [
        [["Hosting", "Docker"], ".ktab .khead", ".ktab .krow:not(.khead)"],
        [["Shop"], ".karte thead tr", ".karte tbody tr"],
      ]) {
        await open(...path);
        const lefts = await page.evaluate(
          ([head, row]) =>
            [head, row].map((selector) =>
              [...document.querySelector(`.content ${selector}`).children]
                .map((cell) => cell.getBoundingClientRect())
                .filter((box) => box.width > 0)
                .map((box) => Math.round(box.left)),
            ),
          [head, row],
        );
        assert.deepEqual(lefts[0], lefts[1], `${path.join(" · ")} at ${width} px`);
      }
    }
  } finally {
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.evaluate((frame) => window.__fake.emit("netz:state", frame), JSON.stringify(make_frame()));
  }
});
