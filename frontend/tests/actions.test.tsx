import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { on_action_click } from "../src/actions/gateway_actions";
import { is_ipv4 } from "../src/actions/ipv4";
import { App } from "../src/app/App";
import { reset_language_state } from "../src/i18n/language";
import { install_fake_host, type FakeHost } from "./fake_host";
import { make_frame } from "./fixtures/gateway_frame.mjs";
import { mount, settle } from "./mount";

let fake: FakeHost;
let root: HTMLElement;

const toast = () => {
  const t = document.getElementById("toast")!;
  return [t.textContent, t.className];
};
const sent = () => fake.calls.filter((c) => c.cmd === "app_action").map((c) => (c.args as { req: unknown }).req);

/** A content element holding `markup`, with the one delegated listener, and the notice element. */
function content(markup: string) {
  root = document.createElement("div");
  root.innerHTML = `<div class="content">${markup}</div><div id="toast" class="toast"></div>`;
  document.body.append(root);
  root.querySelector(".content")!.addEventListener("click", on_action_click);
}
const click = (sel: string) => root.querySelector<HTMLElement>(sel)!.click();
const field = (id: string) => document.getElementById(id) as HTMLInputElement;

beforeEach(() => {
  fake = install_fake_host();
});
afterEach(() => {
  root?.remove();
  delete window.__QUORVEL__;
});

describe("is_ipv4", () => {
  const cases: [string, boolean][] = [
    ["192.168.1.20", true],
    ["010.001.000.255", true],
    ["+10.0.0.1", true],
    ["1.+2.3.4", true],
    ["256.1.1.1", false],
    ["1.2.3", false],
    ["1.2.3.4.5", false],
    ["1..3.4", false],
    ["1.2.3.-4", false],
    ["1.2.3. 4", false],
    ["++1.2.3.4", false],
    ["1.2.3.4a", false],
    ["0x1.2.3.4", false],
    ["1.2.3.٣", false],
    ["", false],
  ];
  test.each(cases)("%s: %s", (text, ok) => {
    expect(is_ipv4(text)).toBe(ok);
  });
});

describe("on_action_click", () => {
  // markup, what is clicked, requests sent
  const rules: [string, string, string, unknown[]][] = [
    ["✕ of a block entry, at once", '<button data-blockdel="a&quot;b.example">✕</button>', "button", [{ action: "dns_block_remove", domain: 'a"b.example' }]],
    ["an active block chip", '<button class="chip block on" data-block="x.example">x</button>', "button", [{ action: "dns_block_toggle", domain: "x.example", aktiv: false }]],
    ["a stilled block chip", '<button class="chip block" data-block="x.example">x</button>', "button", [{ action: "dns_block_toggle", domain: "x.example", aktiv: true }]],
    ["a host's ✕", '<button data-hostdel="nas">✕</button>', "button", [{ action: "dns_host_remove", name: "nas" }]],
    ["a usable account's chip", '<button class="chip block on" data-zqn-aktiv="anna">aktiv</button>', "button", [{ action: "quillon_user_aktiv", name: "anna", aktiv: false }]],
    ["the chip of an account without login name", '<button class="chip block" data-zqn-aktiv="">gesperrt</button>', "button", [{ action: "quillon_user_aktiv", name: "", aktiv: true }]],
    [
      "unlock-all: one action per listed login, exactly as listed, in order",
      '<button data-zqn-entsperren="a%2Cb, c ,,100%25,">Alle</button>',
      "button",
      ["a,b", " c ", "100%"].map((name) => ({ action: "quillon_user_aktiv", name, aktiv: true })),
    ],
    ["a click inside the button counts", '<button data-hostdel="nas"><b>✕</b></button>', "b", [{ action: "dns_host_remove", name: "nas" }]],
    ["the first rule wins: ✕ before chip", '<button class="on" data-block="x" data-blockdel="y">?</button>', "button", [{ action: "dns_block_remove", domain: "y" }]],
    ["a button without a data attribute sends nothing", '<button class="chip internet on">Internet</button>', "button", []],
  ];
  test.each(rules)("%s", async (_name, markup, target, requests) => {
    content(markup);
    click(target);
    await settle();
    expect(sent()).toEqual(requests);
    if (requests.length) expect(toast()).toEqual(["Übernommen", "toast run ok"]);
  });

  test("block form: sends the trimmed domain and empties the field; an empty one sends nothing", async () => {
    content('<input id="blk-dom"><button data-blockadd="1">+</button>');
    field("blk-dom").value = "   ";
    click("button");
    expect(sent()).toEqual([]);
    field("blk-dom").value = "  ads.example ";
    click("button");
    await settle();
    expect(sent()).toEqual([{ action: "dns_block_add", domain: "ads.example" }]);
    expect(field("blk-dom").value).toBe("");
  });

  // name typed, address typed, notice (null: sent)
  const hosts: [string, string, string | null][] = [
    [" nas ", " 192.168.10.20 ", null],
    ["nas", "010.1.+2.3", null],
    ["", "1.2.3.4", "Name und IPv4 angeben"],
    ["nas", "  ", "Name und IPv4 angeben"],
    ["nas", "1.2.3.256", "Keine gültige IPv4-Adresse"],
    ["nas", "1.2.3", "Keine gültige IPv4-Adresse"],
    ["nas", "1.-2.3.4", "Keine gültige IPv4-Adresse"],
  ];
  test.each(hosts)("host form %j %j", async (name, ip, notice) => {
    content('<input id="host-name"><input id="host-ip"><button data-hostadd="1">+ Host</button>');
    field("host-name").value = name;
    field("host-ip").value = ip;
    click("button");
    await settle();
    if (notice === null) {
      expect(sent()).toEqual([{ action: "dns_host_set", name: name.trim(), ip: ip.trim() }]);
      expect([field("host-name").value, field("host-ip").value]).toEqual(["", ip]);
    } else {
      expect(sent()).toEqual([]);
      expect(toast()).toEqual([notice, "toast run err"]);
      expect([field("host-name").value, field("host-ip").value]).toEqual([name, ip]);
    }
  });

  const rejections: [unknown, string][] = [
    ["Zugriff verweigert (App-Key ungültig oder Konto gesperrt)", "Fehler: Zugriff verweigert (App-Key ungültig oder Konto gesperrt)"],
    [{ code: 5 }, 'Fehler: {"code":5}'],
    [undefined, "Fehler: unbekannt"],
  ];
  test.each(rejections)("a rejection %j shows %s", async (value, notice) => {
    fake = install_fake_host(() => Promise.reject(value));
    content('<button data-hostdel="nas">✕</button>');
    click("button");
    await settle();
    expect(toast()).toEqual([notice, "toast run err"]);
  });
});

describe("in the dashboard", () => {
  let page: ReturnType<typeof mount>;
  afterEach(() => page?.dispose());

  async function dashboard_on(...path: string[]) {
    localStorage.setItem("quorvel.lang", "de");
    reset_language_state();
    fake = install_fake_host((cmd) => Promise.resolve(cmd === "login" ? { username: "anna" } : null));
    page = mount(() => <App />);
    page.root.querySelector("form.login")!.dispatchEvent(new SubmitEvent("submit", { cancelable: true }));
    await settle();
    for (const label of path) {
      const button = [...page.root.querySelectorAll<HTMLElement>("nav button")].find((b) => b.textContent === label);
      button!.click();
    }
  }

  test("a chip on the users tab sends its action through app_action", async () => {
    await dashboard_on("Userverwaltung");
    fake.emit("netz:state", JSON.stringify(make_frame()));
    page.root.querySelector<HTMLElement>('[data-zqn-aktiv="anna"]')!.click();
    await settle();
    expect(fake.calls.at(-1)).toEqual({ cmd: "app_action", args: { req: { action: "quillon_user_aktiv", name: "anna", aktiv: false } } });
  });

  test("unlock-all sends one action per locked login, each exactly as the frame gave it", async () => {
    await dashboard_on("Userverwaltung");
    const frame = make_frame();
    (frame.live as { nu: object[] }).nu = [
      { an: "ops", ak: true },
      { an: "ops,admin", ak: false },
      { an: "admin", ak: true },
      { an: 'o"brien', ak: false },
      { an: " leer zeichen ", ak: false },
      { an: "100%2C", ak: false },
      { an: "", ak: false },
    ];
    fake.emit("netz:state", JSON.stringify(frame));
    const button = page.root.querySelector<HTMLElement>("[data-zqn-entsperren]")!;
    expect(button.textContent).toBe("Alle entsperren (4)");
    button.click();
    await settle();
    expect(sent()).toEqual(
      ["ops,admin", 'o"brien', " leer zeichen ", "100%2C"].map((name) => ({ action: "quillon_user_aktiv", name, aktiv: true })),
    );
  });

  test("what is typed in the host form survives ten frames, with focus and caret", async () => {
    await dashboard_on("Netzwerk", "DNS", "Zonen");
    const frame = make_frame();
    const records = (frame.info as { records: object[] }).records;
    fake.emit("netz:state", JSON.stringify(frame));
    const name = page.root.querySelector<HTMLInputElement>("#host-name")!;
    const ip = page.root.querySelector<HTMLInputElement>("#host-ip")!;
    name.value = "drucker";
    ip.value = "192.168.10.";
    ip.focus();
    ip.setSelectionRange(4, 7);
    for (let i = 0; i < 10; i++) {
      // every frame brings two new records, so the screen's text changes each time
      records.push({ name: `neu-${i}`, kind: "A", value: `192.168.10.${30 + i}`, source: "manuell" });
      records.push({ name: `neu-${i}b`, kind: "A", value: `192.168.10.${60 + i}`, source: "manuell" });
      fake.emit("netz:state", JSON.stringify(frame));
      expect(page.root.querySelectorAll("[data-hostdel]")).toHaveLength(2 * i + 3);
    }
    const now_name = page.root.querySelector<HTMLInputElement>("#host-name")!;
    const now_ip = page.root.querySelector<HTMLInputElement>("#host-ip")!;
    expect([now_name.value, now_ip.value]).toEqual(["drucker", "192.168.10."]);
    expect(document.activeElement).toBe(now_ip);
    expect([now_ip.selectionStart, now_ip.selectionEnd]).toEqual([4, 7]);
  });
});
