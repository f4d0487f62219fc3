// The built page in Debian's Chromium, served with the app's security policy and driven through
// a fake host object. Screenshots go to $QUORVEL_ARTIFACTS/page for a person to look at.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const dist = join(here, "..", "..", "dist");
const shots = join(process.env.QUORVEL_ARTIFACTS ?? join(here, "..", "..", "test-artifacts"), "page");
mkdirSync(shots, { recursive: true });

let browser;
let server;

before(async () => {
  server = await serve(dist);
  browser = await chromium.launch({
    executablePath: process.env.QUORVEL_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/** A fresh page (own storage) with the fake host; page errors and policy violations fail the test. */
async function open_page({ locale = "de-DE", stored, width = 1060, height = 760 } = {}) {
  const context = await browser.newContext({ locale, viewport: { width, height } });
  await context.addInitScript({ path: join(here, "fake_host.js") });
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

const shot = (page, name) => page.screenshot({ path: join(shots, `${name}.png`) });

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
});
