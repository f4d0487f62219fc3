import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { App } from "../src/app/App";
import { Language, reset_language_state, set_language } from "../src/i18n/language";
import { NOT_A_KEY } from "../src/ssh/SshScreen";
import { install_fake_host, type FakeHost } from "./fake_host";
import { deferred, mount, settle } from "./mount";

const KEY = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n-----END OPENSSH PRIVATE KEY-----\n";
const frame = (info: unknown) => JSON.stringify({ info, verlauf: { series: [] } });
const TUNNELS = frame({
  tunnels: [{ name: "10.66.0.2" }, { name: "10.66.0.11" }, { name: "Brenzfeld" }, { name: "Wg-Ärztehaus" }, { name: 7 }, "kein Objekt"],
});

let fake: FakeHost;
let page: ReturnType<typeof mount>;
let replies: ReturnType<typeof deferred>[];
const $ = <T extends Element = HTMLElement>(sel: string) => page.root.querySelector(sel) as T | null;
const $$ = (sel: string) => [...page.root.querySelectorAll<HTMLElement>(sel)];
const texts = (sel: string) => $$(sel).map((e) => e.textContent);
const rows = () =>
  $$(".facet > .hrow:not(.hhead)").map((r) => {
    const button = r.querySelector("button")!;
    return [r.querySelector(".h-name")!.textContent, r.querySelector(".h-art")!.textContent, button.textContent, button.disabled];
  });
const row_button = (label: string) =>
  $$(".facet > .hrow").find((r) => r.querySelector(".h-name")?.textContent === label)!.querySelector("button")!;
const tab = (label: string) => $$("nav.tabs button").find((b) => b.textContent === label)!.click();
const error_line = () => $(".view > p.hint");
const key_box = () => $(".view > section.facet:nth-of-type(2)");

async function open_ssh() {
  fake = install_fake_host((cmd) => {
    if (cmd === "login") return Promise.resolve({ username: "ana.pop" });
    if (cmd === "ssh_zugang") {
      const reply = deferred();
      replies.push(reply);
      return reply.promise;
    }
    return Promise.resolve(null);
  });
  page = mount(() => <App />);
  $<HTMLFormElement>("form.login")!.dispatchEvent(new SubmitEvent("submit", { cancelable: true }));
  await settle();
  tab("SSH");
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("quorvel.lang", "de");
  reset_language_state();
  replies = [];
});
afterEach(() => {
  page?.dispose();
  delete window.__QUORVEL__;
});

describe("SSH screen", () => {
  test("before the first frame only the head row; then the gateway and every tunnel in order", async () => {
    await open_ssh();
    expect(texts(".viewhead > *")).toEqual([
      "Zugänge · SSH",
      "SSH",
      "Root-Zugang für einen Rechner erzeugen — Miravex legt den Schlüssel an, du lädst ihn herunter.",
    ]);
    expect(texts(".hrow.hhead > span")).toEqual(["Rechner", "SSH-Ziel", ""]);
    expect(rows()).toEqual([]);
    fake.emit("netz:state", TUNNELS);
    const gen = "Root-Zugang erzeugen";
    expect(rows()).toEqual([
      ["Miravex", "localhost", gen, true],
      ["Morrack", "morrack", gen, false],
      ["vrena", "vrena", gen, false],
      ["Brenzfeld", "brenzfeld", gen, false],
      ["Wg-Ärztehaus", "wg-ärztehaus", gen, false],
      ["", "", gen, false],
      ["", "", gen, false],
    ]);
    fake.emit("netz:state", frame({ tunnels: "keine Liste" }));
    expect(rows()).toEqual([["Miravex", "localhost", gen, true]]);
  });

  test("a key is shown once in the key box, for the row's label; a new frame keeps it", async () => {
    await open_ssh();
    fake.emit("netz:state", TUNNELS);
    row_button("Morrack").click();
    expect(fake.calls.filter((c) => c.cmd === "ssh_zugang")).toEqual([
      { cmd: "ssh_zugang", args: { host: "morrack", art: "root", name: "" } },
    ]);
    expect([row_button("Morrack").textContent, row_button("Morrack").disabled]).toEqual(["…erzeuge", true]);
    replies[0].resolve(KEY);
    await settle();
    expect([row_button("Morrack").textContent, row_button("Morrack").disabled]).toEqual(["Root-Zugang erzeugen", false]);
    expect(error_line()).toBeNull();
    const box = key_box()!;
    expect(box.querySelector("p.kicker")!.textContent).toBe("Private-Key für Morrack (root)");
    expect(box.querySelector("p.hint")!.textContent).toBe(
      "Jetzt sichern — er wird nicht erneut angezeigt. Datei z. B. ~/.ssh/morrack, danach chmod 600.",
    );
    const area = box.querySelector("textarea")!;
    expect([area.value, area.readOnly, area.getAttribute("rows"), area.className]).toEqual([KEY, true, "14", "keybox"]);
    fake.emit("netz:state", TUNNELS);
    expect(key_box()!.querySelector("textarea")!.value).toBe(KEY);
  });

  // The rejection (or result), and the error line it gives.
  const failures: [string, (r: ReturnType<typeof deferred>) => void, string][] = [
    ["a refusal text, as it is", (r) => r.reject("Unerwartete Antwort von Miravex: Antwort ohne Nutzlast"), "Unerwartete Antwort von Miravex: Antwort ohne Nutzlast"],
    ["a refusal object, as its JSON text", (r) => r.reject({ code: 5 }), '{"code":5}'],
    ["a refusal without a JSON text", (r) => r.reject(undefined), "Fehler"],
    ["a result that is no text", (r) => r.resolve({ key: KEY }), NOT_A_KEY],
  ];
  test.each(failures)("%s; a key shown before is gone at the click", async (_name, settle_reply, shown) => {
    await open_ssh();
    fake.emit("netz:state", TUNNELS);
    row_button("vrena").click();
    replies[0].resolve(KEY);
    await settle();
    expect(key_box()).not.toBeNull();
    row_button("vrena").click();
    expect(key_box()).toBeNull();
    settle_reply(replies[1]);
    await settle();
    expect([error_line()!.textContent, error_line()!.getAttribute("style")]).toEqual([shown, "color:var(--rot,#f87171)"]);
    expect(key_box()).toBeNull();
    expect(row_button("vrena").disabled).toBe(false);
    row_button("vrena").click();
    expect(error_line()).toBeNull();
  });

  test("while one row runs its button is disabled; another row may start and takes over", async () => {
    await open_ssh();
    fake.emit("netz:state", TUNNELS);
    row_button("Morrack").click();
    row_button("Morrack").click();
    expect(replies).toHaveLength(1);
    row_button("vrena").click();
    expect(replies).toHaveLength(2);
    expect([row_button("Morrack").disabled, row_button("vrena").disabled]).toEqual([false, true]);
    replies[1].resolve("vrena-key");
    await settle();
    expect(key_box()!.querySelector("p.kicker")!.textContent).toBe("Private-Key für vrena (root)");
    replies[0].reject("zu spät");
    await settle();
    expect([error_line()!.textContent, key_box()!.querySelector("textarea")!.value]).toEqual(["zu spät", "vrena-key"]);
  });

  test("leaving the tab drops the key; coming back shows none", async () => {
    await open_ssh();
    fake.emit("netz:state", TUNNELS);
    row_button("Morrack").click();
    replies[0].resolve(KEY);
    await settle();
    tab("Profil");
    expect(page.root.innerHTML).not.toContain("OPENSSH");
    tab("SSH");
    expect(key_box()).toBeNull();
    expect(page.root.innerHTML).not.toContain("OPENSSH");
  });

  test("a language change retranslates the head row, the buttons and the key box at once", async () => {
    await open_ssh();
    fake.emit("netz:state", TUNNELS);
    row_button("Morrack").click();
    replies[0].resolve(KEY);
    await settle();
    row_button("vrena").click();
    set_language(Language.English);
    expect(texts(".hrow.hhead > span")).toEqual(["Host", "SSH target", ""]);
    expect([row_button("Morrack").textContent, row_button("vrena").textContent]).toEqual(["Generate root access", "…generating"]);
    set_language(Language.Romanian);
    expect(texts(".viewhead > p")).toEqual([
      "Accese · SSH",
      "Generează acces root pentru o gazdă — Miravex creează cheia, tu o descarci.",
    ]);
    replies[1].resolve(KEY);
    await settle();
    expect(texts(".view > section.facet:nth-of-type(2) p")).toEqual([
      "Cheie privată pentru vrena (root)",
      "Salveaz-o acum — nu va mai fi afișată. Fișier, de ex. ~/.ssh/vrena, apoi chmod 600.",
    ]);
    set_language(Language.English);
    expect(texts(".view > section.facet:nth-of-type(2) p")[0]).toBe("Private key for vrena (root)");
  });
});
