// The traffic map with its particles, the SSH tab and the profile tab in the built page, in
// Chromium with a fake host that streams frames. Screenshots go to $QUORVEL_ARTIFACTS/page.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { shots_folder, start_chromium } from "./chromium.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const shots = shots_folder();

let browser;
let server;
let chromium;

before(async () => {
  chromium = await start_chromium();
  ({ browser, server } = chromium);
});

after(async () => {
  await chromium?.close();
});

// A small company network: clients, published containers, modules, services, tunnels (two of
// them known peers, one the remote site) and guests at the office server.
function frame(seed) {
  const wave = (i) => 1 + Math.sin(seed + i);
  const clients = Array.from({ length: 14 }, (_, i) => ({
    ip: `10.0.0.${10 + i}`,
    host: i % 5 === 4 ? "" : `gerät-${i}`,
    st: i % 6 === 5 ? "fremd" : i % 4 === 3 ? "still" : "online",
    rx: Math.round(40000 * wave(i) * (i + 1)),
    tx: Math.round(9000 * wave(i + 2) * (i + 1)),
  }));
  return JSON.stringify({
    live: {
      clients,
      rt: [{ a: true, z: "http://shop:8080" }, { a: true, z: "http://wiki:3000" }],
      kt: [
        { n: "shop-web", p: "shop", po: "8080/tcp", rr: 52000 * wave(1), rw: 210000 * wave(2) },
        { n: "wiki", po: "3000/tcp", rr: 8000 * wave(3), rw: 30000 },
      ],
      modules: [{ n: "dns", r: true }, { n: "dhcp", r: true }, { n: "routing", r: false }],
    },
    info: {
      ip: "10.0.0.1",
      services: [{ kind: "wasi", name: "filter", rate: 3000 }],
      tunnels: [
        { name: "10.66.0.2", rx: 310000 * wave(4), tx: 120000, up: true },
        { name: "10.66.0.11", rx: 42000 * wave(5), tx: 20000, up: true },
        { name: "Brenzfeld", rx: 90000, tx: 15000 * wave(6), up: true },
        { name: "lager", rx: 0, tx: 0, up: false },
      ],
      nodes: [
        {
          host: "morrack",
          leases: [
            { ip: "10.30.0.20", host: "kasse", state: "online", rx: 60000 * wave(7), tx: 8000 },
            { ip: "10.30.0.21", host: "vrena", state: "online", rx: 30000, tx: 4000 },
            { ip: "10.30.0.22", host: "drucker", state: "still", rx: 0, tx: 0 },
          ],
        },
      ],
    },
    verlauf: { iv: 60, series: [] },
  });
}

/** A fresh page with the fake host; SSH access and password changes answer as the test sets. */
async function open_page({ width = 1180, height = 860, scale = 1, context } = {}) {
  const ctx = context ?? (await browser.newContext({ locale: "de-DE", viewport: { width, height }, deviceScaleFactor: scale }));
  await ctx.addInitScript({ path: join(here, "fake_host.js") });
  await ctx.addInitScript(() => {
    const invoke = window.__QUORVEL__.core.invoke;
    window.__QUORVEL__.core.invoke = (cmd, args) => {
      if (cmd === "ssh_zugang")
        return Promise.resolve(`-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQ==\n${args.host}\n-----END OPENSSH PRIVATE KEY-----\n`);
      if (cmd === "app_action") return Promise.reject('Unerwartete Antwort von Miravex: HTTP 403 Forbidden: {"error":"altes Passwort falsch"}');
      if (cmd === "current_user") return Promise.resolve({ username: "ana.pop", groups: ["staff", "vpn"] });
      return invoke(cmd, args);
    };
  });
  const page = await ctx.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
  await page.goto(server.origin + "/");
  await page.locator("form.login").waitFor();
  return { page, problems, context: ctx, close: () => ctx.close() };
}

async function sign_in(page) {
  await page.locator("form.login input").nth(0).fill("ana.pop");
  await page.locator("form.login input").nth(1).fill("richtig");
  await page.locator("form.login button").click();
  await page.locator(".shell").waitFor();
}

const emit = (page, seed) => page.evaluate((text) => window.__fake.emit("netz:state", text), frame(seed));

async function open_map(page) {
  await sign_in(page);
  await emit(page, 0);
  await page.locator("nav.tabs button", { hasText: "Netzwerk" }).click();
  await page.locator("nav.sub-tabs button", { hasText: "Flow Chart" }).click();
  await page.locator("#netzkarte").waitFor();
  // Rates count from the first frame after the map was read; particles follow.
  await emit(page, 1);
}

/** Canvas pixels that hold any particle colour. */
const lit_pixels = (page) =>
  page.evaluate(() => {
    const cv = document.getElementById("netzcanvas");
    const data = cv.getContext("2d").getImageData(0, 0, cv.width, cv.height).data;
    let n = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] > 0) n++;
    return n;
  });

describe("traffic map", () => {
  test("particles move on the map: two pictures a second apart differ", async () => {
    const { page, problems, close } = await open_page();
    await open_map(page);
    await page.waitForFunction(() => {
      const cv = document.getElementById("netzcanvas");
      const d = cv.getContext("2d").getImageData(0, 0, cv.width, cv.height).data;
      for (let i = 3; i < d.length; i += 4) if (d[i] > 0) return true;
      return false;
    });
    assert.ok((await lit_pixels(page)) > 50);
    assert.match(await page.locator("#nz-quant").textContent(), /^\d+(\.\d)? (B|kB|MB)$/);
    const map = page.locator(".karte");
    const first = await map.screenshot({ path: join(shots, "map-1.png") });
    await page.waitForTimeout(1000);
    await emit(page, 2);
    const second = await map.screenshot({ path: join(shots, "map-2.png") });
    assert.notDeepEqual(first, second);
    await page.screenshot({ path: join(shots, "map.png"), fullPage: true });
    assert.deepEqual(problems, []);
    await close();
  });

  // The canvas must cover the SVG exactly, with one scale for both axes, so that particles run
  // on their links: window sizes, a resize and device pixel ratios.
  const sizes = [
    { width: 1180, height: 860, scale: 1 },
    { width: 700, height: 600, scale: 2 },
    { width: 1500, height: 900, scale: 1.5 },
  ];
  for (const size of sizes) {
    test(`the canvas lies over the map at ${size.width} px, pixel ratio ${size.scale}`, async () => {
      const { page, problems, close } = await open_page(size);
      await open_map(page);
      const fit = () =>
        page.evaluate(() => {
          const cv = document.getElementById("netzcanvas");
          const svg = document.getElementById("netzkarte");
          const a = cv.getBoundingClientRect();
          const b = svg.getBoundingClientRect();
          const ctm = svg.getScreenCTM();
          return {
            offset: Math.max(Math.abs(a.left - b.left), Math.abs(a.top - b.top), Math.abs(a.width - b.width), Math.abs(a.height - b.height)),
            pixels_x: cv.width - Math.round(a.width * devicePixelRatio),
            pixels_y: cv.height - Math.round(a.height * devicePixelRatio),
            // map units to CSS pixels, as the SVG draws them and as the canvas is scaled (width / 900)
            scale_x: ctm.a - a.width / 900,
            scale_y: ctm.d - a.width / 900,
          };
        });
      const check = async () => {
        await page.waitForFunction(() => {
          const cv = document.getElementById("netzcanvas");
          return cv.width === Math.round(cv.getBoundingClientRect().width * devicePixelRatio);
        });
        const f = await fit();
        assert.ok(f.offset < 0.5, `canvas off the map by ${f.offset} px`);
        assert.deepEqual([f.pixels_x, f.pixels_y], [0, 0]);
        // Across the whole map (900 units) the two drawings part by less than a tenth of a pixel.
        assert.ok(Math.abs(f.scale_x) * 900 < 0.1 && Math.abs(f.scale_y) * 900 < 0.1, JSON.stringify(f));
      };
      await check();
      await page.setViewportSize({ width: size.width + 230, height: size.height });
      await check();
      assert.deepEqual(problems, []);
      await close();
    });
  }
});

describe("SSH and profile", () => {
  test("the SSH tab lists the gateway and the tunnels and shows a created key", async () => {
    const { page, problems, close } = await open_page();
    await sign_in(page);
    await emit(page, 0);
    await page.locator("nav.tabs button", { hasText: "SSH" }).click();
    assert.deepEqual(await page.locator(".hrow:not(.hhead) .h-name").allTextContents(), ["Miravex", "Morrack", "vrena", "Brenzfeld", "lager"]);
    await page.locator(".hrow", { hasText: "Morrack" }).locator("button").click();
    await page.locator("textarea.keybox").waitFor();
    assert.match(await page.locator("textarea.keybox").inputValue(), /^-----BEGIN OPENSSH PRIVATE KEY-----\n/);
    assert.equal(await page.locator(".kicker", { hasText: "Private-Key" }).textContent(), "Private-Key für Morrack (root)");
    await page.screenshot({ path: join(shots, "ssh-key.png"), fullPage: true });
    assert.deepEqual(problems, []);
    await close();
  });

  test("the profile in English and Romanian; the choice holds after a restart", async () => {
    const { page, problems, context, close } = await open_page();
    await sign_in(page);
    await page.locator("nav.tabs button", { hasText: "Profil" }).click();
    await page.locator(".b-name").waitFor();
    await page.locator(".chip", { hasText: "English" }).click();
    assert.equal(await page.locator(".viewhead h2").textContent(), "Profile");
    const fields = page.locator("input[type=password]");
    await fields.nth(0).fill("alt");
    await fields.nth(1).fill("Neues-Pw1");
    await fields.nth(2).fill("Neues-Pw1");
    await page.locator("button.mini.add").click();
    await page.locator("section p.err").waitFor();
    assert.equal(await page.locator("section p.err").textContent(), "altes Passwort falsch");
    await page.screenshot({ path: join(shots, "profile-en.png"), fullPage: true });
    await page.locator(".chip", { hasText: "Română" }).click();
    assert.equal(await page.locator("button.mini.add").textContent(), "Schimbă parola");
    await page.screenshot({ path: join(shots, "profile-ro.png"), fullPage: true });
    await page.close();

    // A new page of the same browser profile: local storage is what a restart keeps.
    const again = await context.newPage();
    await again.goto(server.origin + "/");
    await again.locator("form.login").waitFor();
    assert.equal(await again.locator("form.login button").textContent(), "Autentificare");
    assert.deepEqual(problems, []);
    await close();
  });
});
