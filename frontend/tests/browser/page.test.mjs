// The built page in Debian's Chromium, served with the app's security policy and driven through
// a fake host object. Screenshots go to $QUORVEL_ARTIFACTS/page for a person to look at.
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

/** A fresh page (own storage) with the fake host; page errors and policy violations fail the test. */
async function open_page({ locale = "de-DE", stored, width = 1060, height = 760, scripts = [], today } = {}) {
  const context = await browser.newContext({ locale, viewport: { width, height } });
  if (today !== undefined) await context.clock.setFixedTime(today);
  await context.addInitScript({ path: join(here, "fake_host.js") });
  for (const script of scripts) await context.addInitScript({ path: join(here, script) });
  if (stored !== undefined) await context.addInitScript((code) => localStorage.setItem("quorvel.lang", code), stored);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
  await page.goto(server.origin + "/");
  await page.locator("form.login, .shell").first().waitFor();
  return { page, problems, close: () => context.close() };
}

async function sign_in(page, user = "Ana", password = "richtig") {
  await page.locator("form.login input").nth(0).fill(user);
  await page.locator("form.login input").nth(1).fill(password);
  await page.locator("form.login button").click();
  await page.locator(".shell").waitFor();
}

// Tabs ease their colours for 0.15 s; let them settle so the picture shows the final state.
async function shot(page, name) {
  await page.waitForTimeout(250);
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

describe("login card", () => {
  const cases = [
    { name: "de", locale: "de-DE", subtitle: "Anmeldung an Miravex", user: "Benutzer", submit: "Anmelden" },
    { name: "en", locale: "en-US", subtitle: "Sign in to Miravex", user: "Username", submit: "Sign in" },
    { name: "ro", locale: "ro-RO", subtitle: "Autentificare la Miravex", user: "Utilizator", submit: "Autentificare" },
  ];
  for (const c of cases) {
    test(`shows the card in the browser's language (${c.name})`, async () => {
      const { page, problems, close } = await open_page({ locale: c.locale });
      assert.equal(await page.locator("form.login p.sub").textContent(), c.subtitle);
      assert.equal(await page.locator("form.login input").nth(0).getAttribute("placeholder"), c.user);
      assert.equal(await page.locator("form.login button").textContent(), c.submit);
      await shot(page, `login-${c.name}`);
      assert.deepEqual(problems, []);
      await close();
    });
  }

  test("a stored language wins over the browser's", async () => {
    const { page, close } = await open_page({ locale: "en-US", stored: "ro" });
    assert.equal(await page.locator("form.login button").textContent(), "Autentificare");
    await close();
  });

  test("a refused sign-in shows the host's text and keeps the fields", async () => {
    const { page, problems, close } = await open_page();
    await page.locator("form.login input").nth(0).fill("ana");
    await page.locator("form.login input").nth(1).fill("falsch");
    await page.locator("form.login input").nth(1).press("Enter");
    await page.locator("form.login p.err").waitFor();
    assert.equal(
      await page.locator("form.login p.err").textContent(),
      "Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)",
    );
    assert.equal(await page.locator("form.login input").nth(0).inputValue(), "ana");
    await shot(page, "login-failed");
    assert.deepEqual(problems, []);
    await close();
  });
});

describe("dashboard", () => {
  test("signing in shows the dashboard with the user and starts the stream after both listens", async () => {
    const { page, problems, close } = await open_page();
    await sign_in(page, "Ana.Pop");
    assert.equal(await page.locator(".dash-head .wer").textContent(), "ana.pop");
    assert.equal(await page.locator(".livebar").textContent(), "verbinde …");
    const fake = await page.evaluate(() => ({
      calls: window.__fake.calls.map((c) => c.cmd),
      listening: Object.keys(window.__fake.listeners).sort(),
    }));
    assert.deepEqual(fake.calls, ["login", "start_netz_stream"]);
    assert.deepEqual(fake.listening, ["netz:error", "netz:state"]);
    assert.equal(await page.locator("nav.tabs button").count(), 11);
    await shot(page, "dashboard");
    assert.deepEqual(problems, []);
    await close();
  });

  test("tabs, sub-tabs and the third level in the real page", async () => {
    const { page, problems, close } = await open_page();
    await sign_in(page);
    const active = (bar) => page.locator(`nav.${bar} button.active`).allTextContents();
    await page.locator("nav.tabs button", { hasText: "Netzwerk" }).click();
    assert.deepEqual(await active("sub-tabs"), ["Auswertung"]);
    await page.locator("nav.sub-tabs button", { hasText: "DNS" }).click();
    await page.locator("nav.sub2-tabs button", { hasText: "Zonen" }).click();
    assert.deepEqual([await active("sub-tabs"), await active("sub2-tabs")], [["DNS"], ["Zonen"]]);
    await shot(page, "network-dns-zones");
    await page.locator("nav.sub-tabs button", { hasText: "Flow Chart" }).click();
    assert.equal(await page.locator("nav.sub2-tabs").count(), 0);
    await page.locator("nav.tabs button", { hasText: "Netzwerk" }).click();
    assert.deepEqual(await active("sub-tabs"), ["Auswertung"]);
    await page.locator("nav.tabs button", { hasText: "Shop" }).click();
    await page.locator("nav.sub-tabs button", { hasText: "DATEV" }).click();
    assert.deepEqual(await active("sub-tabs"), ["DATEV"]);
    assert.deepEqual(problems, []);
    await close();
  });

  test("stream events: live indicator and error line", async () => {
    const { page, problems, close } = await open_page();
    await sign_in(page);
    await page.evaluate(() => {
      window.__fake.emit("netz:state", JSON.stringify({ live: {}, verlauf: { iv: 60, series: [] } }));
      window.__fake.emit("netz:error", "K_dev abgelaufen – bitte neu anmelden");
    });
    assert.equal(await page.locator(".livebar .dot").getAttribute("class"), "dot on");
    assert.equal(await page.locator(".livebar").textContent(), "live");
    assert.equal(await page.locator("nav.tabs + p.err").textContent(), "K_dev abgelaufen – bitte neu anmelden");
    await shot(page, "dashboard-live-error");
    assert.deepEqual(problems, []);
    await close();
  });
});

describe("orders", () => {
  test("list, new order, detail dialog with status, submission and archive", async () => {
    const { page, problems, close } = await open_page({ width: 1180, height: 820, scripts: ["fake_orders.js"] });
    await sign_in(page);
    await page.locator("nav.tabs button", { hasText: "Bestellungen" }).click();
    const rows = page.locator("tr.prow");
    await rows.first().waitFor();
    assert.deepEqual(await page.locator("tr.prow td:first-child").allTextContents(), ["B-2026-0042", "B-2026-0041"]);
    assert.deepEqual(await page.locator("tr.prow td.r").allTextContents(), ["292,50 €", "1472,30 €"]);
    await shot(page, "orders-list");

    await page.locator("nav.sub-tabs button", { hasText: "+ Neue Bestellung" }).click();
    await page.getByPlaceholder("Empfänger (Name)").fill("Selin Yılmaz");
    await page.getByPlaceholder("Lieferant").fill("Conrad Electronic");
    await page.locator("section.facet tbody input").nth(0).fill("Headset Jabra Evolve2 65");
    await page.locator("section.facet tbody input").nth(1).fill("2");
    await page.locator("section.facet tbody input").nth(2).fill("159,90");
    await shot(page, "orders-new");
    await page.locator("button", { hasText: "Bestellung anlegen" }).click();
    await page.locator("p.hint", { hasText: "Bestellung angelegt." }).waitFor();
    assert.equal(await rows.count(), 3);

    await rows.filter({ hasText: "Conrad Electronic" }).click();
    const dialog = page.locator(".modal-schirm .modal-blatt");
    await dialog.waitFor();
    assert.deepEqual(await dialog.locator("input[placeholder='VK']").evaluateAll((i) => i.map((x) => x.value)), ["183,88"]);
    await dialog.locator("select").selectOption("Bestellt");
    await page.locator("tr.prow", { hasText: "Conrad Electronic" }).locator("span.chip", { hasText: "Bestellt" }).waitFor();
    assert.equal(await dialog.locator("select").inputValue(), "Bestellt");
    await shot(page, "orders-dialog");

    // The ✕ is drawn above the sheet's content: the pointer at its middle meets it and closes.
    const close_box = await dialog.locator("button.modal-zu").boundingBox();
    const [x, y] = [close_box.x + close_box.width / 2, close_box.y + close_box.height / 2];
    assert.equal(await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.className, [x, y]), "modal-zu");
    await page.mouse.click(x, y);
    await page.locator(".modal-schirm").waitFor({ state: "detached" });
    await rows.filter({ hasText: "Conrad Electronic" }).click();
    await dialog.waitFor();

    page.once("dialog", (d) => d.accept());
    await dialog.locator("button", { hasText: "Einsenden (an Finance)" }).click();
    await page.locator("p.hint", { hasText: "Eingesendet." }).waitFor();
    await dialog.locator("button", { hasText: "PDF" }).click();
    await page.locator("p.hint", { hasText: "Gespeichert: /home/anna/Downloads/bestellung-3.pdf" }).waitFor();
    await dialog.locator("button", { hasText: "Archivieren" }).click();
    await page.locator(".modal-schirm").waitFor({ state: "detached" });
    assert.equal(await rows.count(), 2);
    const calls = await page.evaluate(() => window.__fake.calls.filter((c) => c.cmd.startsWith("bestellungen_")));
    assert.deepEqual(calls.find((c) => c.cmd === "bestellungen_einsenden").args, { id: 3, verkaufspreise: ["183,88"] });
    assert.deepEqual(problems, []);
    await close();
  });
});

describe("style sheet", () => {
  // Grid tracks and visibility of a fixture in the page at a given window width.
  async function layout_at(width) {
    const { page, close } = await open_page({ width, height: 700 });
    const measured = await page.evaluate(() => {
      const fixture = document.createElement("div");
      fixture.innerHTML =
        '<div class="tiles"><div class="tile"></div><div class="tile"></div><div class="tile"></div><div class="tile"></div></div>' +
        '<div class="grid grid-23"><section class="facet"></section><section class="facet"></section></div>' +
        '<div class="clients"><div class="client"><span class="c-host">h</span><span class="c-ip">1</span>' +
        '<span class="c-mac">m</span><span class="c-exp">e</span><span class="c-rate">r</span><span class="c-chips"></span></div></div>' +
        '<div class="atab"><div class="arow"><span class="a-name">n</span><span class="a-takt">t</span><span class="a-zeit">z</span>' +
        '<span class="a-meld">m</span></div></div>';
      document.body.append(fixture);
      const tracks = (sel) => getComputedStyle(fixture.querySelector(sel)).gridTemplateColumns.split(" ").length;
      const shown = (sel) => getComputedStyle(fixture.querySelector(sel)).display !== "none";
      return {
        tiles: tracks(".tiles"),
        grid23: tracks(".grid-23"),
        client: tracks(".client"),
        mac: shown(".c-mac"),
        takt: shown(".a-takt"),
      };
    });
    await close();
    return measured;
  }

  const widths = [
    [1060, { tiles: 4, grid23: 2, client: 6, mac: true, takt: true }],
    [800, { tiles: 2, grid23: 1, client: 5, mac: false, takt: false }],
    [500, { tiles: 1, grid23: 1, client: 2, mac: false, takt: false }],
  ];
  for (const [width, expected] of widths) {
    test(`layout at ${width} px`, async () => {
      assert.deepEqual(await layout_at(width), expected);
    });
  }

  test("the smallest window: login card and wrapped tab bar without sideways scrolling", async () => {
    const { page, problems, close } = await open_page({ width: 420, height: 560 });
    await shot(page, "narrow-login");
    const card = await page.locator("form.login").boundingBox();
    assert.ok(card.x >= 0 && card.x + card.width <= 420, "login card inside the window");
    await sign_in(page);
    await page.locator("nav.tabs button", { hasText: "Netzwerk" }).click();
    await page.locator("nav.sub-tabs button", { hasText: "VPN" }).click();
    const bar = await page.locator("nav.tabs").boundingBox();
    const first = await page.locator("nav.tabs button").first().boundingBox();
    assert.ok(bar.height > first.height * 1.5, "the tab bar wraps onto further rows");
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 420), "no sideways scrolling");
    await shot(page, "narrow-dashboard");
    assert.deepEqual(problems, []);
    await close();
  });

  test("a toast plays its 2.8 s fade and ends invisible", async () => {
    const { page, close } = await open_page();
    await sign_in(page);
    const seen = await page.evaluate(() => {
      const toast = document.getElementById("toast");
      toast.textContent = "Gespeichert";
      toast.className = "toast run ok";
      const style = getComputedStyle(toast);
      const [animation] = toast.getAnimations();
      animation.finish();
      return { name: style.animationName, duration: style.animationDuration, end: getComputedStyle(toast).opacity };
    });
    assert.deepEqual(seen, { name: "toastfade", duration: "2.8s", end: "0" });
    await close();
  });
});


// An expense month held in the page: uploads add receipts, each open reads the month anew.
function expense_month() {
  const belege = [
    {
      id: 1020, beleg_ref: "B-202609-001", filename: "2026-09-03_deutsche-bahn.pdf", content_type: "application/pdf",
      kontierung: { belegdatum: "2026-09-03", lieferant: "Deutsche Bahn", bezeichnung: "ICE Köln–Berlin", betrag_brutto: 139.9, sonstiges: 0 },
      kontiert: true,
    },
  ];
  window.__fake.answers = {
    auslagen_historie: () => [],
    auslagen_open: () => ({
      draft_id: 512, locked: false, auslagen_nummer: null, belege,
      summe_euro: belege.reduce((s, b) => s + b.kontierung.betrag_brutto, 0),
      empfaenger: "Finanzbuchhaltung", abteilung: "IT-Infrastruktur", position: "Systemadministration",
    }),
    auslagen_upload: (args) => {
      const id = 1021 + belege.length;
      belege.push({
        id, beleg_ref: `B-202609-00${belege.length + 1}`, filename: args.filename, content_type: args.contentType,
        kontierung: { belegdatum: "", lieferant: "", bezeichnung: "", betrag_brutto: 0, sonstiges: 0 }, kontiert: false,
      });
      return id;
    },
  };
}

describe("expenses screen", () => {
  test("receipts chosen in the file chooser are uploaded one call each and listed", async () => {
    const { page, problems, close } = await open_page({ today: "2026-09-16T10:00:00" });
    await page.evaluate(expense_month);
    await sign_in(page);
    await page.locator("nav button", { hasText: "Auslagen" }).click();
    await page.locator("button", { hasText: "Monat öffnen" }).click();
    await page.locator("table.gitter tbody tr").first().waitFor();
    await page.locator('input[type="file"]').setInputFiles([
      { name: "Quittung Taxi.pdf", mimeType: "application/pdf", buffer: Buffer.from("%PDF-1.4 Taxi") },
      { name: "Parkschein.png", mimeType: "image/png", buffer: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 255]) },
    ]);
    await page.locator("table.gitter tbody tr").nth(2).waitFor();
    const uploads = await page.evaluate(() => window.__fake.calls.filter((c) => c.cmd === "auslagen_upload").map((c) => c.args));
    assert.deepEqual(
      uploads.map((a) => [a.jahr, a.monat, a.filename, a.contentType, a.bytes]).sort(),
      [
        [2026, "09", "Parkschein.png", "image/png", [0x89, 0x50, 0x4e, 0x47, 0, 255]],
        [2026, "09", "Quittung Taxi.pdf", "application/pdf", [...Buffer.from("%PDF-1.4 Taxi")]],
      ],
    );
    // The chooser is emptied, so that choosing the same files again uploads them again.
    assert.equal(await page.locator('input[type="file"]').inputValue(), "");
    assert.deepEqual(await page.locator("table.gitter tbody tr").evaluateAll((rows) => rows.map((r) => r.className)), ["", "prow", "prow"]);
    await shot(page, "auslagen-month");
    assert.deepEqual(problems, []);
    await close();
  });
});
