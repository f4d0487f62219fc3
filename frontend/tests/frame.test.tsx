import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createSignal } from "solid-js";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { App } from "../src/app/App";
import { HtmlContent } from "../src/app/HtmlContent";
import { show_toast } from "../src/app/show_toast";
import { Language, reset_language_state, set_language } from "../src/i18n/language";
import { install_fake_host, type FakeHost } from "./fake_host";
import { mount, settle } from "./mount";

let fake: FakeHost;
let page: ReturnType<typeof mount>;
const $ = <T extends Element = HTMLElement>(sel: string) => page.root.querySelector(sel) as T | null;
const $$ = (sel: string) => [...page.root.querySelectorAll<HTMLElement>(sel)];
const texts = (sel: string) => $$(sel).map((e) => e.textContent);
const active = (sel: string) => $$(`${sel}`).filter((e) => e.classList.contains("active")).map((e) => e.textContent);
// The running version as the repository's VERSION file gives it, read here on its own rather than
// through the build's reading of it (vite/version.ts), which is what is tested.
const VERSION = readFileSync(join(__dirname, "..", "..", "VERSION"), "utf8").trim();
const FRAME = JSON.stringify({ live: { up: 1 }, verlauf: { iv: 30, series: [] } });

function click(text: string, bar = "nav") {
  const button = $$(`${bar} button`).find((b) => b.textContent === text);
  if (!button) throw new Error(`no button ${text} in ${bar}`);
  button.click();
}

async function signed_in_app(username: unknown = "ana.pop") {
  fake = install_fake_host((cmd) => Promise.resolve(cmd === "login" ? { username } : null));
  page = mount(() => <App />);
  $<HTMLFormElement>("form.login")!.dispatchEvent(new SubmitEvent("submit", { cancelable: true }));
  await settle();
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("quorvel.lang", "de");
  reset_language_state();
});
afterEach(() => {
  page?.dispose();
  delete window.__QUORVEL__;
});

describe("App", () => {
  test("starts at the login card and never asks who is signed in", async () => {
    fake = install_fake_host();
    page = mount(() => <App />);
    await settle();
    expect($("main.app > form.login")).not.toBeNull();
    expect($(".shell")).toBeNull();
    expect(fake.calls).toEqual([]);
  });

  test("an empty user name still shows the dashboard, with an empty name", async () => {
    await signed_in_app("");
    expect($("form.login")).toBeNull();
    expect($("main.app > .shell")).not.toBeNull();
    expect($(".wer")!.textContent).toBe("");
  });
});

describe("dashboard frame", () => {
  test("registers both listeners before it starts the stream, once", async () => {
    await signed_in_app();
    expect(fake.log).toEqual(["invoke login", "listen netz:state", "listen netz:error", "invoke start_netz_stream"]);
    expect(fake.calls[1].args).toEqual({});
    fake.emit("netz:state", FRAME);
    click("Netzwerk", "nav.tabs");
    click("Übersicht", "nav.tabs");
    await settle();
    expect(fake.log.filter((l) => l.startsWith("invoke start"))).toHaveLength(1);
  });

  test("has header, eleven tabs in order, content and an empty toast", async () => {
    await signed_in_app();
    expect($(".brand .wordmark")!.textContent).toBe("QUORVEL");
    expect($(".brand .appver")!.getAttribute("title")).toBe("laufende Version");
    expect($(".brand .appver")!.textContent).toBe(`v${VERSION}`);
    expect($(".wer")!.textContent).toBe("ana.pop");
    expect(texts("nav.tabs button")).toEqual([
      "Übersicht", "Netzwerk", "Hosting", "Shop", "Auslagen", "Bestellungen",
      "Tasks", "Userverwaltung", "System", "SSH", "Profil",
    ]);
    expect(active("nav.tabs button")).toEqual(["Übersicht"]);
    expect($("#toast")!.className).toBe("toast");
    expect($("#toast")!.textContent).toBe("");
  });

  test("the live indicator turns on with the first accepted frame and stays on", async () => {
    await signed_in_app();
    expect([$(".livebar span")!.className, $(".livebar")!.textContent]).toEqual(["dot", "verbinde …"]);
    fake.emit("netz:state", JSON.stringify({ live: {} }));
    expect($(".livebar span")!.className).toBe("dot");
    fake.emit("netz:state", FRAME);
    expect([$(".livebar span")!.className, $(".livebar")!.textContent]).toEqual(["dot on", "live"]);
    fake.emit("netz:error", "Stream abgelehnt: HTTP 403 Forbidden");
    expect($(".livebar span")!.className).toBe("dot on");
  });

  test("the error line shows the latest error text, goes for a non-text one, and outlives frames", async () => {
    await signed_in_app();
    expect($("p.err")).toBeNull();
    fake.emit("netz:error", "erster");
    fake.emit("netz:error", "K_dev abgelaufen – bitte neu anmelden");
    expect(texts("p.err")).toEqual(["K_dev abgelaufen – bitte neu anmelden"]);
    fake.emit("netz:state", FRAME);
    click("Netzwerk", "nav.tabs");
    expect(texts("p.err")).toEqual(["K_dev abgelaufen – bitte neu anmelden"]);
    expect($("nav.tabs")!.nextElementSibling!.matches("p.err")).toBe(true);
    fake.emit("netz:error", { not: "text" });
    expect($("p.err")).toBeNull();
  });

  test("a stream start the program refuses shows its text in the error line", async () => {
    const refusal = "Stream konnte nicht gestartet werden: Resource temporarily unavailable";
    fake = install_fake_host((cmd) =>
      cmd === "login" ? Promise.resolve({ username: "ana.pop" }) : cmd === "start_netz_stream" ? Promise.reject(refusal) : Promise.resolve(null),
    );
    page = mount(() => <App />);
    $<HTMLFormElement>("form.login")!.dispatchEvent(new SubmitEvent("submit", { cancelable: true }));
    await settle();
    expect(texts("p.err")).toEqual([refusal]);
    expect($(".livebar span")!.className).toBe("dot");
  });

  test("network sub-tabs: third level by group, flow map without it, re-click of the tab starts over", async () => {
    await signed_in_app();
    click("Netzwerk", "nav.tabs");
    expect(texts("nav.sub-tabs button")).toEqual(["Auswertung", "Flow Chart", "DNS", "DHCP", "VPN"]);
    expect(active("nav.sub-tabs button")).toEqual(["Auswertung"]);
    expect($("nav.sub2-tabs")).toBeNull();

    click("DNS", "nav.sub-tabs");
    expect(texts("nav.sub2-tabs button")).toEqual(["Status", "Zonen", "Blockliste"]);
    click("Zonen", "nav.sub2-tabs");
    expect([active("nav.sub-tabs button"), active("nav.sub2-tabs button")]).toEqual([["DNS"], ["Zonen"]]);

    click("VPN", "nav.sub-tabs");
    expect(active("nav.sub2-tabs button")).toEqual(["Tunnel"]);

    click("Flow Chart", "nav.sub-tabs");
    expect($("nav.sub2-tabs")).toBeNull();
    expect($(".content")).toBeNull();
    click("Auswertung", "nav.sub-tabs");
    expect($(".content")).not.toBeNull();

    click("DHCP", "nav.sub-tabs");
    click("Netzwerk", "nav.tabs");
    expect(active("nav.sub-tabs button")).toEqual(["Auswertung"]);
    expect($("nav.sub2-tabs")).toBeNull();
  });

  test("frames never rebuild the content or reset the chosen sub-tab", async () => {
    await signed_in_app();
    click("System", "nav.tabs");
    expect(texts("nav.sub-tabs button")).toEqual(["Module", "Dienst", "Protokoll"]);
    click("Protokoll", "nav.sub-tabs");
    const bar = $("nav.sub-tabs");
    fake.emit("netz:state", FRAME);
    fake.emit("netz:state", FRAME);
    expect($("nav.sub-tabs")).toBe(bar);
    expect(active("nav.sub-tabs button")).toEqual(["Protokoll"]);
    click("System", "nav.tabs");
    expect($("nav.sub-tabs")).not.toBe(bar);
    expect(active("nav.sub-tabs button")).toEqual(["Module"]);
  });

  test("the sub-tab bars of every sub-tab view", async () => {
    await signed_in_app();
    const bars: [string, string[]][] = [
      ["Hosting", ["Übersicht", "Docker"]],
      ["Shop", ["Bestellungen", "Produkte", "Erfassung", "DATEV"]],
      ["Userverwaltung", ["Benutzer", "Gruppen"]],
    ];
    for (const [tab, subs] of bars) {
      click(tab, "nav.tabs");
      expect(texts("nav.sub-tabs button")).toEqual(subs);
      expect(active("nav.sub-tabs button")).toEqual([subs[0]]);
    }
  });

  test("a language change retranslates tabs, sub-tabs and the live text at once", async () => {
    await signed_in_app();
    click("Netzwerk", "nav.tabs");
    set_language(Language.Romanian);
    expect(texts("nav.tabs button").slice(0, 3)).toEqual(["Prezentare generală", "Rețea", "Găzduire"]);
    expect(texts("nav.sub-tabs button")[0]).toBe("Analiză");
    expect($(".livebar")!.textContent).toBe("conectare …");
    expect(active("nav.tabs button")).toEqual(["Rețea"]);
  });
});

describe("HtmlContent", () => {
  test("writes only when the text differs from the one it last wrote", () => {
    const [html, set_html] = createSignal("<b>a</b>", { equals: false });
    page = mount(() => <HtmlContent html={html} />);
    const el = $(".content")!;
    expect(el.innerHTML).toBe("<b>a</b>");
    const node = el.firstChild;
    set_html("<b>a</b>");
    expect(el.firstChild).toBe(node);
    // The browser normalises markup; comparing with innerHTML would rewrite on every frame.
    set_html("<B>x</B>");
    set_html("<B>x</B>");
    const written = el.firstChild;
    set_html("<B>x</B>");
    expect(el.firstChild).toBe(written);
    set_html("");
    expect(el.innerHTML).toBe("");
  });
});

describe("show_toast", () => {
  afterEach(() => vi.restoreAllMocks());

  test("resets to the bare class and forces layout before the animated class, every time", () => {
    page = mount(() => <div id="toast" class="toast run err" />);
    const toast = $("#toast")!;
    const at_layout: string[] = [];
    vi.spyOn(toast, "offsetWidth", "get").mockImplementation(() => (at_layout.push(toast.className), 0));
    show_toast("Gespeichert", true);
    expect([toast.className, toast.textContent]).toEqual(["toast run ok", "Gespeichert"]);
    show_toast("Fehler: <b>nein</b>", false);
    expect([toast.className, toast.textContent, toast.children.length]).toEqual(["toast run err", "Fehler: <b>nein</b>", 0]);
    expect(at_layout).toEqual(["toast", "toast"]);
  });

  test("without a toast element nothing happens", () => {
    expect(() => show_toast("x", true)).not.toThrow();
  });
});
