import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { OrdersScreen } from "../../src/bestellungen/OrdersScreen";
import { install_fake_host, type FakeHost } from "../fake_host";
import { deferred, mount, settle } from "../mount";

// A small order service behind the fake host: lists from `store`, mutations answered by `reply`
// (ok:true unless a test says otherwise), every call recorded by the fake host.
type Answer = (args: Record<string, unknown>) => Promise<unknown>;
let store: Record<string, unknown>[];
let answers: Record<string, Answer>;
let fake: FakeHost;
let screen: ReturnType<typeof mount>;

const line = (id: number, artikel: string, ek: number, vk?: number) => ({
  id,
  artikel,
  menge: 1,
  einkaufspreis_cents: ek,
  verkaufspreis_cents: vk ?? null,
  zeilensumme_einkauf_cents: ek,
});

function order(id: number, extra: Record<string, unknown> = {}) {
  return {
    id,
    bestellnummer: `B-${id}`,
    ersteller_email: "anna@x",
    ersteller_name: "Anna Berger",
    empfaenger_name: "Markus Krause",
    lieferant: "Bechtle AG",
    status: "Offen",
    created_at: `2026-12-0${id}T09:00:00Z`,
    updated_at: "u",
    summe_einkauf_cents: 100 * id,
    summe_verkauf_cents: 0,
    archiviert: false,
    positionen: [line(10 * id, "Monitor", 2000), line(10 * id + 1, "Dock", 1000, 2599)],
    ...extra,
  };
}

const list_of = (archived: boolean) => Promise.resolve(store.filter((o) => o.archiviert === archived));

beforeEach(() => {
  store = [order(1), order(2, { status: "Bestellt", an_finance_gesendet_at: "2026-12-03", dokumente_vorhanden: true, tracking: "1Z9", tracking_live: true, lieferstatus: "Unterwegs", lieferanten_nr: "K-1" })];
  answers = {
    bestellungen_list: (args) => list_of(args.archiviert as boolean),
    bestellungen_dokument: (args) => Promise.resolve(`/home/anna/Downloads/B.${args.art}`),
  };
  fake = install_fake_host((cmd, args) =>
    (answers[cmd] ?? (() => Promise.resolve({ ok: true, error: null, bestellung: null })))(args as Record<string, unknown>),
  );
});
afterEach(() => {
  screen?.dispose();
  delete window.__QUORVEL__;
  vi.restoreAllMocks();
});

async function show_screen() {
  screen = mount(() => <OrdersScreen />);
  await settle();
}

const $ = <T extends Element = HTMLElement>(sel: string) => screen.root.querySelector(sel) as T;
const $$ = <T extends Element = HTMLElement>(sel: string) => [...screen.root.querySelectorAll(sel)] as T[];
const button = (text: string) => $$<HTMLButtonElement>("button").find((b) => b.textContent === text)!;
const click = async (el: Element) => {
  el.dispatchEvent(new MouseEvent("click", { bubbles: true }));
  await settle();
};
const type_in = (field: HTMLInputElement, text: string) => {
  field.value = text;
  field.dispatchEvent(new InputEvent("input", { bubbles: true }));
};
const feedback = () => $("p.hint")?.textContent ?? "";
const lists = () => fake.calls.filter((c) => c.cmd === "bestellungen_list").map((c) => (c.args as { archiviert: boolean }).archiviert);
const calls_of = (cmd: string) => fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const rows = () => $$("tbody tr.prow").map((tr) => [...tr.children].map((td) => td.textContent));

describe("orders list", () => {
  test("has the heading, the sub-tabs and the list of live orders", async () => {
    await show_screen();
    expect($("section.view > div.viewhead").innerHTML).toBe(
      '<p class="sigil">Bestellungen</p><h2>Bestellungen</h2><p class="lede">Internes Bestellwesen — gemeinsamer Datensatz mit Solvarin.</p>',
    );
    expect($$("nav.sub-tabs button").map((b) => [b.className, b.textContent])).toEqual([
      ["sub-tab active", "Live"],
      ["sub-tab", "Archiv"],
      ["sub-tab", "+ Neue Bestellung"],
      ["sub-tab", "↻ Aktualisieren"],
    ]);
    expect($$("table.gitter th").map((th) => [th.textContent, th.className])).toEqual([
      ["Nr.", ""], ["Empfänger", ""], ["Lieferant", ""], ["Status", ""], ["EK", "r"], ["Erstellt", ""],
    ]);
    expect(rows()).toEqual([
      ["B-1", "Markus Krause", "Bechtle AG", "Offen", "1,00 €", "2026-12-01T09:00:00Z"],
      ["B-2", "Markus Krause", "Bechtle AG", "Bestellt", "2,00 €", "2026-12-02T09:00:00Z"],
    ]);
    expect($$("tr.prow span").map((s) => s.className)).toEqual(["chip block on", "chip block"]);
    expect($$("tr.prow td:nth-child(5)").map((td) => td.className)).toEqual(["r", "r"]);
    expect(lists()).toEqual([false]);
    expect($("p.hint")).toBeNull();
  });

  test("Live and Archiv load their list, also when already shown; Aktualisieren reloads", async () => {
    store.push(order(3, { archiviert: true, status: "offen", summe_einkauf_cents: -150 }));
    await show_screen();
    await click(button("Archiv"));
    expect([button("Live").className, button("Archiv").className]).toEqual(["sub-tab", "sub-tab active"]);
    expect(rows()).toEqual([["B-3", "Markus Krause", "Bechtle AG", "offen", "-1,50 €", "2026-12-03T09:00:00Z"]]);
    expect($("tr.prow span").className).toBe("chip block");
    await click(button("Archiv"));
    await click(button("Live"));
    await click(button("↻ Aktualisieren"));
    expect(lists()).toEqual([false, true, true, false, false]);
    expect(rows().map((r) => r[0])).toEqual(["B-1", "B-2"]);
  });

  test("a failed load keeps what is shown and says why; an empty list says so", async () => {
    answers.bestellungen_list = () => Promise.reject("Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
    await show_screen();
    expect(feedback()).toBe("Liste: Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
    expect($("tbody td[colspan='6'] span.hint").textContent).toBe("Keine Bestellungen.");

    answers.bestellungen_list = (args) => list_of(args.archiviert as boolean);
    await click(button("↻ Aktualisieren"));
    expect(rows()).toHaveLength(2);
    // Each list replaces the table's body whole: nothing of the empty one stays.
    expect($$("table.gitter > tbody").map((body) => body.children.length)).toEqual([2]);
    const broken = { ...order(5) } as Record<string, unknown>;
    delete broken.created_at;
    answers.bestellungen_list = () => Promise.resolve([order(4), broken]);
    await click(button("↻ Aktualisieren"));
    expect(feedback()).toBe("Liste: missing field `created_at`");
    expect(rows().map((r) => r[0])).toEqual(["B-1", "B-2"]);
    answers.bestellungen_list = () => Promise.reject({ code: 7 });
    await click(button("↻ Aktualisieren"));
    expect(feedback()).toBe('Liste: {"code":7}');
    answers.bestellungen_list = () => Promise.reject(undefined);
    await click(button("↻ Aktualisieren"));
    expect(feedback()).toBe("Liste: Fehler");
  });

  test("the answer to an older load never replaces that of a newer one", async () => {
    const live = deferred();
    const archived = deferred();
    const pending = [live, archived];
    await show_screen();
    answers.bestellungen_list = () => pending.shift()!.promise;
    await click(button("↻ Aktualisieren"));
    await click(button("Archiv"));
    archived.resolve([order(9, { archiviert: true })]);
    await settle();
    live.resolve([order(8)]);
    await settle();
    expect(rows().map((r) => r[0])).toEqual(["B-9"]);
    // Nor does its failure speak over it.
    const older = deferred();
    const newer = deferred();
    pending.push(older, newer);
    await click(button("Live"));
    await click(button("Archiv"));
    newer.resolve([]);
    await settle();
    older.reject("zu spät");
    await settle();
    expect(feedback()).toBe("");
    expect($("tbody td[colspan='6']")).not.toBeNull();
  });

  test("a long list has all its rows at once and draws those past the window in the next frames", async () => {
    const many = (n: number, from = 1) => Array.from({ length: n }, (_, i) => order(from + i));
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((f) => frames.push(f));
    const next_frame = async () => {
      for (const f of frames.splice(0)) f(0);
      await settle();
    };
    const waiting = () => $$<HTMLTableRowElement>("tr.prow").filter((tr) => tr.style.display === "none").length;
    const body = () => $<HTMLTableSectionElement>("tbody");
    answers.bestellungen_list = () => Promise.resolve(many(500));
    await show_screen();
    const first = 500 - waiting();
    expect(rows().map((r) => r[0])).toEqual(many(500).map((o) => o.bestellnummer));
    expect(first).toBeGreaterThanOrEqual(Math.ceil(window.innerHeight / 36));
    expect(first).toBeLessThan(500);
    expect($$<HTMLTableRowElement>("tr.prow").slice(0, first).every((tr) => !tr.hasAttribute("style"))).toBe(true);
    expect(body().style.paddingBottom).toBe(`${(500 - first) * 2.5}rem`);
    await next_frame();
    expect(waiting()).toBe(500 - first - 100);
    expect(body().style.paddingBottom).toBe(`${(500 - first - 100) * 2.5}rem`);
    for (let i = 0; i < 4; i++) await next_frame();
    expect(waiting()).toBe(0);
    expect(body().hasAttribute("style")).toBe(false);
    expect(frames).toEqual([]);

    // A newer list stops the stages of the one before; the screen left mid-way leaves nothing behind.
    await click(button("↻ Aktualisieren"));
    const old_body = body();
    answers.bestellungen_list = () => Promise.resolve(many(300, 1000));
    await click(button("↻ Aktualisieren"));
    await next_frame();
    expect([...old_body.rows].filter((tr) => tr.style.display === "none").length).toBe(500 - first);
    expect(waiting()).toBe(300 - first - 100);
    await click(button("+ Neue Bestellung"));
    await next_frame();
    expect(frames).toEqual([]);
  });
});

describe("new order", () => {
  const form_inputs = () => $$<HTMLInputElement>("section.facet input");

  test("starts with one row; + Position adds rows with fresh keys; ← Zurück drops what was typed", async () => {
    await show_screen();
    await click(button("+ Neue Bestellung"));
    expect($("div.dns-neu").innerHTML).toBe('<button class="mini">← Zurück</button><b style="margin-left:.6rem">Neue Bestellung</b>');
    expect(form_inputs().map((i) => i.placeholder)).toEqual(["Empfänger (Name)", "Lieferant", "", "", "0,00"]);
    const [, , , menge] = form_inputs();
    expect([menge.type, menge.step, menge.value, menge.getAttribute("style")]).toEqual(["number", "1", "1", "width:5rem"]);
    type_in(form_inputs()[2], "Maus");
    await click(button("+ Position"));
    await click(button("+ Position"));
    expect($$("td.klein").map((td) => td.textContent)).toEqual(["#0", "#1", "#2"]);
    expect(form_inputs()[2].value).toBe("Maus");
    await click(button("← Zurück"));
    expect(rows()).toHaveLength(2);
    await click(button("+ Neue Bestellung"));
    expect($$("td.klein").map((td) => td.textContent)).toEqual(["#0"]);
    expect(form_inputs()[2].value).toBe("");
  });

  test("needs a recipient and one line with an article; sends the rest as typed", async () => {
    await show_screen();
    await click(button("+ Neue Bestellung"));
    type_in(form_inputs()[0], "   ");
    type_in(form_inputs()[2], "Maus");
    await click(button("Bestellung anlegen"));
    expect(feedback()).toBe("Empfänger und mindestens eine Position nötig.");
    expect(calls_of("bestellungen_create")).toEqual([]);

    type_in(form_inputs()[0], " Rita ");
    type_in(form_inputs()[2], " ");
    await click(button("+ Position"));
    const second = form_inputs().slice(5);
    type_in(second[0], "Kabel");
    type_in(second[1], "4");
    type_in(second[2], "12,50");
    answers.bestellungen_create = () => Promise.resolve({ ok: false });
    await click(button("Bestellung anlegen"));
    expect(calls_of("bestellungen_create")).toEqual([
      { empfaengerName: " Rita ", lieferant: "", positionen: [{ artikel: "Kabel", menge: 4, einkaufspreis: "12,50" }] },
    ]);
    expect(feedback()).toBe("Nicht angelegt: ");
    answers.bestellungen_create = () => Promise.resolve({ ok: false, error: "Lieferant fehlt." });
    await click(button("Bestellung anlegen"));
    expect(feedback()).toBe("Nicht angelegt: Lieferant fehlt.");
    answers.bestellungen_create = () => Promise.reject("Netzwerk-/TLS-Fehler: x");
    await click(button("Bestellung anlegen"));
    expect(feedback()).toBe("Anlegen: Netzwerk-/TLS-Fehler: x");
    answers.bestellungen_create = () => Promise.resolve({ okay: true });
    await click(button("Bestellung anlegen"));
    expect(feedback()).toBe("Anlegen: missing field `ok`");
    expect($("section.facet table td.klein")).not.toBeNull();
  });

  test("a created order closes the form and reloads the list; clicks while it is created send nothing", async () => {
    await show_screen();
    await click(button("+ Neue Bestellung"));
    type_in(form_inputs()[0], "Rita");
    type_in(form_inputs()[2], "Maus");
    const refused = deferred();
    answers.bestellungen_create = () => refused.promise;
    const create = button("Bestellung anlegen");
    await click(create);
    await click(create);
    expect(calls_of("bestellungen_create")).toHaveLength(1);
    expect(create.disabled).toBe(true);
    // Once answered, the button takes clicks again: a refused order can be sent once more.
    refused.resolve({ ok: false, error: "Lieferant gesperrt." });
    await settle();
    expect([feedback(), create.disabled]).toEqual(["Nicht angelegt: Lieferant gesperrt.", false]);
    const created = deferred();
    answers.bestellungen_create = () => created.promise;
    await click(create);
    create.click();
    await settle();
    expect(calls_of("bestellungen_create")).toHaveLength(2);
    created.resolve({ ok: true, error: null, bestellung: null });
    await settle();
    expect(feedback()).toBe("Bestellung angelegt.");
    expect(rows()).toHaveLength(2);
    expect(lists()).toEqual([false, false]);
  });
});

describe("order dialog", () => {
  const open = async (nr: string) => {
    await click($$("tr.prow").find((tr) => tr.querySelector("b")!.textContent === nr)!);
  };
  const dialog = () => $("div.modal-schirm > div.modal-blatt");

  test("shows an open order with its lines, default sale prices and delete buttons", async () => {
    await show_screen();
    await open("B-1");
    expect(dialog().firstElementChild!.outerHTML).toBe('<button class="modal-zu" type="button">✕</button>');
    expect($("section.facet.wide div.dns-neu span.klein").textContent).toBe("Markus Krause · Lieferant Bechtle AG · von Anna Berger");
    const select = $<HTMLSelectElement>("label.klein select");
    expect([...select.options].map((o) => o.value)).toEqual(["Offen", "Bestellt", "Geliefert", "Storniert"]);
    expect(select.selectedIndex).toBe(0);
    expect($$(".modal-blatt span.klein").map((s) => s.textContent)).toContain("EK 1,00 € · VK 0,00 €");
    expect($$(".modal-blatt th").map((th) => th.textContent)).toEqual(["Artikel", "Menge", "EK", "VK", ""]);
    expect($$(".modal-blatt tbody tr").map((tr) => [...tr.children].map((td) => td.textContent))).toEqual([
      ["Monitor", "1", "20,00 €", "—", "✕"],
      ["Dock", "1", "10,00 €", "25,99 €", "✕"],
    ]);
    expect($$<HTMLInputElement>(".modal-blatt input[placeholder='VK']").map((i) => i.value)).toEqual(["23,00", "25,99"]);
    expect($<HTMLInputElement>("input[placeholder='Tracking-Nr.']").value).toBe("");
    expect(button("↻ Status")).toBeUndefined();
    expect(button("PDF")).toBeUndefined();
    expect(button("Einsenden (an Finance)").className).toBe("mini add");
    expect(button("Archivieren").getAttribute("style")).toBe("margin-left:auto");

    await click($$("button.bdel")[1]);
    expect(calls_of("bestellungen_position_delete")).toEqual([{ id: 1, posId: 11 }]);
    await click(button("Speichern"));
    expect(calls_of("bestellungen_field")).toEqual([{ id: 1, field: "tracking", value: "" }]);
    expect(feedback()).toBe("Tracking gespeichert.");
  });

  test("a sent order shows its state and offers tracking refresh and documents, no deletion", async () => {
    await show_screen();
    await open("B-2");
    expect($$(".modal-blatt th")).toHaveLength(4);
    expect($$("button.bdel")).toEqual([]);
    expect($$(".modal-blatt span").map((s) => [s.className, s.textContent]).slice(2, 5)).toEqual([
      ["klein", "Lieferanten-Nr. K-1"],
      ["chip block on", "Unterwegs"],
      ["chip", "an Finance: 2026-12-03"],
    ]);
    expect($<HTMLInputElement>("input[placeholder='Tracking-Nr.']").value).toBe("1Z9");
    await click(button("Beiblatt"));
    expect(calls_of("bestellungen_dokument")).toEqual([{ id: 2, art: "beiblatt" }]);
    expect(feedback()).toBe("Gespeichert: /home/anna/Downloads/B.beiblatt");
    answers.bestellungen_dokument = () => Promise.resolve({ path: 1 });
    await click(button("Excel"));
    expect(feedback()).toBe("Download: invalid type: object, expected a string");
    answers.bestellungen_dokument = () => Promise.reject("kein Download-Ordner");
    await click(button("PDF"));
    expect(feedback()).toBe("Download: kein Download-Ordner");
    expect(lists()).toEqual([false]);

    answers.bestellungen_tracking_refresh = () => Promise.resolve({ ok: false, error: "Sendung unbekannt" });
    await click(button("↻ Status"));
    expect([feedback(), lists().length]).toEqual(["Sendung unbekannt", 2]);
    answers.bestellungen_tracking_refresh = () => Promise.reject("HTTP 500");
    await click(button("↻ Status"));
    expect([feedback(), lists().length]).toEqual(["HTTP 500", 2]);
  });

  test("submission asks first, sends the typed prices in line order and reports the outcome", async () => {
    await show_screen();
    await open("B-1");
    const ask = vi.spyOn(window, "confirm").mockReturnValue(false);
    await click(button("Einsenden (an Finance)"));
    expect(ask).toHaveBeenLastCalledWith("Bestellung einsenden (an Finance mailen)?");
    expect(calls_of("bestellungen_einsenden")).toEqual([]);

    ask.mockReturnValue(true);
    const prices = $$<HTMLInputElement>(".modal-blatt input[placeholder='VK']");
    type_in(prices[0], "");
    answers.bestellungen_einsenden = () => Promise.resolve({ ok: false, error: "Ungültiger VK-Preis" });
    await click(button("Einsenden (an Finance)"));
    expect(calls_of("bestellungen_einsenden")).toEqual([{ id: 1, verkaufspreise: ["", "25,99"] }]);
    expect(feedback()).toBe("Nicht eingesendet: Ungültiger VK-Preis");
    answers.bestellungen_einsenden = () => Promise.reject("Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
    await click(button("Einsenden (an Finance)"));
    expect(feedback()).toBe("Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
    answers.bestellungen_einsenden = () => Promise.resolve({ ok: true });
    await click(button("Einsenden (an Finance)"));
    expect(feedback()).toBe("Eingesendet.");
    expect(lists()).toEqual([false, false]);

    // The reload rebuilt the dialog: the emptied price is back.
    expect($$<HTMLInputElement>(".modal-blatt input[placeholder='VK']").map((i) => i.value)).toEqual(["23,00", "25,99"]);
    ask.mockImplementation(() => {
      throw new Error("no dialog");
    });
    await click(button("Einsenden (an Finance)"));
    expect(calls_of("bestellungen_einsenden")).toHaveLength(3);

    await click(button("✕"));
    await open("B-2");
    ask.mockReturnValue(false);
    await click(button("Erneut einsenden"));
    expect(ask).toHaveBeenLastCalledWith("Bereits gesendet — wirklich erneut senden?");
    expect(calls_of("bestellungen_einsenden")).toHaveLength(3);
  });

  test("a status change reloads and replaces what was typed; a refusal shows its text alone", async () => {
    await show_screen();
    await open("B-1");
    type_in($<HTMLInputElement>("input[placeholder='Tracking-Nr.']"), "getippt");
    const select = $<HTMLSelectElement>("label.klein select");
    select.value = "Bestellt";
    select.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    expect(calls_of("bestellungen_status")).toEqual([{ id: 1, status: "Bestellt" }]);
    expect(lists()).toEqual([false, false]);
    expect($<HTMLInputElement>("input[placeholder='Tracking-Nr.']").value).toBe("");
    expect(feedback()).toBe("");

    answers.bestellungen_status = () => Promise.resolve({ ok: false, error: null });
    select.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    expect($("p.hint")).toBeNull();
    answers.bestellungen_status = () => Promise.resolve({ ok: false, error: "Unbekannter Status" });
    $<HTMLSelectElement>("label.klein select").dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    expect(feedback()).toBe("Unbekannter Status");
  });

  // Every action the service may refuse, taken on an order it fits; each refusal's text is shown.
  const choose_status = async (status: string) => {
    const select = $<HTMLSelectElement>("label.klein select");
    select.value = status;
    select.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
  };
  const refusable: { action: string; nr: string; cmd: string; take: () => Promise<void> }[] = [
    { action: "archive", nr: "B-1", cmd: "bestellungen_archive", take: () => click(button("Archivieren")) },
    { action: "reactivate", nr: "B-3", cmd: "bestellungen_archive", take: () => click(button("Reaktivieren")) },
    { action: "line delete", nr: "B-1", cmd: "bestellungen_position_delete", take: () => click($$("button.bdel")[1]) },
    { action: "tracking refresh", nr: "B-2", cmd: "bestellungen_tracking_refresh", take: () => click(button("↻ Status")) },
    { action: "status change", nr: "B-1", cmd: "bestellungen_status", take: () => choose_status("Storniert") },
  ];
  const refusals: { how: string; answer: () => Promise<unknown> }[] = [
    { how: "answered ok false", answer: () => Promise.resolve({ ok: false, error: "Bestellung ist gesperrt." }) },
    { how: "rejected", answer: () => Promise.reject("Bestellung ist gesperrt.") },
  ];
  for (const { action, nr, cmd, take } of refusable) {
    for (const { how, answer } of refusals) {
      test(`${action} ${how}: the refusal is shown, the order stays as saved`, async () => {
        store.push(order(3, { archiviert: true }));
        await show_screen();
        if (nr === "B-3") await click(button("Archiv"));
        await open(nr);
        const loads = lists().length;
        answers[cmd] = answer;
        await take();
        expect(calls_of(cmd)).toHaveLength(1);
        expect(feedback()).toBe("Bestellung ist gesperrt.");
        expect(dialog()).not.toBeNull();
        // The select shows the status the order has, not the one refused.
        expect($<HTMLSelectElement>("label.klein select").value).toBe(nr === "B-2" ? "Bestellt" : "Offen");
        // Archiving, line deletion and status changes reload whatever the answer; a refresh whose
        // reply reads too.
        const reloads = cmd === "bestellungen_tracking_refresh" && how === "rejected" ? 0 : 1;
        expect(lists().length - loads).toBe(reloads);
      });
    }
  }

  // A failed status change may have been made all the same when only its answer was lost: the
  // dialog shows its saved status while the reload runs, then the one the service holds. A reload
  // that fails as well leaves the saved status and the change's text.
  const lost = "Netzwerk-/TLS-Fehler: Verbindung getrennt";
  const failed_changes: {
    how: string;
    answer: Answer;
    reload: () => Promise<unknown>;
    text: string;
    shown: string;
    /** The message line once ↻ Aktualisieren has loaded the same way again. */
    next: string;
  }[] = [
    {
      how: "refused",
      answer: () => Promise.resolve({ ok: false, error: "Status gesperrt." }),
      reload: () => list_of(false),
      text: "Status gesperrt.",
      shown: "Offen",
      next: "Status gesperrt.",
    },
    {
      how: "made, its answer lost",
      answer: (args) => {
        store[0].status = args.status;
        return Promise.reject(lost);
      },
      reload: () => list_of(false),
      text: lost,
      shown: "Storniert",
      next: lost,
    },
    {
      how: "made, its answer lost, the reload failing",
      answer: (args) => {
        store[0].status = args.status;
        return Promise.reject(lost);
      },
      reload: () => Promise.reject("HTTP 502"),
      text: lost,
      shown: "Offen",
      next: "Liste: HTTP 502",
    },
  ];
  for (const { how, answer, reload, text, shown, next } of failed_changes) {
    test(`a status change ${how}: its text, then the status the service holds`, async () => {
      await show_screen();
      await open("B-1");
      answers.bestellungen_status = answer;
      const answered = deferred();
      answers.bestellungen_list = () => answered.promise.then(reload);
      await choose_status("Storniert");
      expect([feedback(), $<HTMLSelectElement>("label.klein select").value, lists()]).toEqual([text, "Offen", [false, false]]);
      answered.resolve(undefined);
      await settle();
      expect([feedback(), $<HTMLSelectElement>("label.klein select").value]).toEqual([text, shown]);
      expect(dialog()).not.toBeNull();
      // Only that reload keeps its failure off the message line: the next one says why it failed.
      answers.bestellungen_list = reload;
      await click(button("↻ Aktualisieren"));
      expect(feedback()).toBe(next);
    });
  }

  test("the reload after a failed status change gives way to a list shown since", async () => {
    await show_screen();
    await open("B-1");
    answers.bestellungen_status = () => Promise.reject(lost);
    const late = deferred();
    answers.bestellungen_list = () => late.promise;
    await choose_status("Storniert");
    answers.bestellungen_list = (args) => list_of(args.archiviert as boolean);
    store.push(order(3, { archiviert: true }));
    await click(button("Archiv"));
    late.resolve([order(1, { status: "Storniert" })]);
    await settle();
    expect(rows().map((r) => r[0])).toEqual(["B-3"]);
    expect([feedback(), dialog()]).toEqual([lost, null]);
  });

  test("an unknown status selects no option, so any option can be chosen", async () => {
    store[0].status = "in Prüfung";
    await show_screen();
    await open("B-1");
    const select = $<HTMLSelectElement>("label.klein select");
    expect(select.selectedIndex).toBe(-1);
    expect([...select.options].some((o) => o.hasAttribute("selected"))).toBe(false);
    expect($$(".modal-blatt th")).toHaveLength(4);
    select.selectedIndex = 0;
    select.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    expect(calls_of("bestellungen_status")).toEqual([{ id: 1, status: "Offen" }]);
  });

  test("archiving reloads the list without the order, which closes the dialog; closing ways", async () => {
    await show_screen();
    await open("B-1");
    await click(dialog());
    expect(dialog()).not.toBeNull();
    await click(button("← Liste"));
    expect(dialog()).toBeNull();
    await open("B-1");
    await click($("div.modal-schirm"));
    expect(dialog()).toBeNull();
    await open("B-1");
    await click(button("+ Neue Bestellung"));
    expect(dialog()).toBeNull();
    await click(button("Live"));

    await open("B-1");
    answers.bestellungen_archive = (args) => {
      store.find((o) => o.id === args.id)!.archiviert = args.archiviert;
      return Promise.resolve({ ok: true });
    };
    await click(button("Archivieren"));
    expect(calls_of("bestellungen_archive")).toEqual([{ id: 1, archiviert: true }]);
    expect(rows().map((r) => r[0])).toEqual(["B-2"]);
    expect(dialog()).toBeNull();
    expect($("p.hint")).toBeNull();
    await click(button("Archiv"));
    await open("B-1");
    await click(button("Reaktivieren"));
    expect(calls_of("bestellungen_archive")[1]).toEqual({ id: 1, archiviert: false });
  });
});
