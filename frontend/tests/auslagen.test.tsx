import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ExpensesScreen } from "../src/auslagen/ExpensesScreen";
import { amount_text, read_amount } from "../src/auslagen/amount";
import { format_euro, month_name, month_title } from "../src/auslagen/format";
import { picker_year_of } from "../src/auslagen/picker";
import { read_history, read_open_month, read_submit, submit_outcome } from "../src/auslagen/records";
import { create_save_queue } from "../src/auslagen/save_queue";
import { install_fake_host, type FakeHost } from "./fake_host";
import { deferred, mount, settle } from "./mount";

describe("formatters", () => {
  test("format_euro", () => {
    const cases: [number, string][] = [
      [0, "0,00 €"],
      [12.5, "12,50 €"],
      [1234, "1234,00 €"],
      [1234.5, "1234,50 €"],
      [1234567.891, "1234567,89 €"],
      [-7.1, "-7,10 €"],
      [0.005, "0,01 €"],
    ];
    for (const [amount, text] of cases) expect(format_euro(amount), String(amount)).toBe(text);
  });

  test("month_name and the month title", () => {
    const cases: [string, string][] = [
      ["01", "Januar"],
      ["03", "März"],
      ["09", "September"],
      ["12", "Dezember"],
      ["13", "—"],
      ["00", "—"],
      ["9", "—"],
      ["009", "—"],
      ["", "—"],
      ["toString", "—"],
    ];
    for (const [monat, name] of cases) expect(month_name(monat), monat).toBe(name);
    expect(month_title(2026, "09")).toBe("September 2026");
    expect(month_title(2026, "13")).toBe("— 2026");
  });

  test("the year picker reads an unsigned 32-bit number or falls back to the year given", () => {
    const cases: [string, number][] = [
      ["2027", 2027],
      ["+2025", 2025],
      ["4294967295", 4294967295],
      ["4294967296", 2029],
      ["-1", 2029],
      ["20 26", 2029],
      ["", 2029],
      ["2e3", 2029],
    ];
    for (const [value, year] of cases) expect(picker_year_of(value, 2029), value).toBe(year);
  });
});

describe("amounts typed into a receipt", () => {
  test("one decimal separator, comma or point, with at most two digits after it; an empty field is 0", () => {
    const cases: [string, number | undefined][] = [
      ["12,50", 12.5],
      ["12.50", 12.5],
      ["12,5", 12.5],
      ["139", 139],
      [",5", 0.5],
      ["-7,10", -7.1],
      [" 38,40 ", 38.4],
      ["", 0],
      ["  ", 0],
      // Grouped thousands, or three digits after one separator, can be read two ways: refused.
      ["1.234,50", undefined],
      ["1,234.50", undefined],
      ["1.234", undefined],
      ["1,234", undefined],
      ["1 234,50", undefined],
      ["1,2,3", undefined],
      ["abc", undefined],
      ["12,", undefined],
      [",", undefined],
      ["-", undefined],
      ["+5", undefined],
      ["1e3", undefined],
      ["12 €", undefined],
      ["Infinity", undefined],
    ];
    for (const [typed, amount] of cases) expect(read_amount(typed), JSON.stringify(typed)).toBe(amount);
  });

  test("an amount is shown with a decimal comma and two decimals, and reads back as itself", () => {
    const cases: [number, string][] = [
      [12.5, "12,50"],
      [0, "0,00"],
      [139.9, "139,90"],
      [-7.1, "-7,10"],
      [1234, "1234,00"],
    ];
    for (const [amount, text] of cases) {
      expect(amount_text(amount), String(amount)).toBe(text);
      expect(read_amount(text)).toBe(amount);
    }
  });
});

describe("readers", () => {
  test("ids must be safe integers; optional members read absent or null as none", () => {
    const beleg = (id: unknown) => ({
      id,
      beleg_ref: "B",
      filename: "f",
      content_type: "c",
      kontierung: { belegdatum: "", lieferant: "", bezeichnung: "", betrag_brutto: 0, sonstiges: 0 },
      kontiert: false,
    });
    const month = (id: unknown) => ({
      locked: false,
      belege: [beleg(id)],
      summe_euro: 0,
      empfaenger: "E",
      abteilung: "",
      position: "",
    });
    expect(read_open_month(month(1020)).ok).toBe(true);
    for (const id of [2 ** 53, 18446744073709551615, -1, 1.5, "1020"]) {
      expect(read_open_month(month(id)), String(id)).toEqual({
        ok: false,
        error: "unlesbare Antwort: `id` fehlt oder ist kein sicherer ganzzahliger Schlüssel",
      });
    }
    expect(read_open_month({ ...month(1), locked: undefined })).toMatchObject({ ok: false });
    const entry = { jahr: 2026, monat: "09", status: "s", beleg_count: 0, summe_euro: 0, updated_at: "u" };
    expect(read_history([{ ...entry, auslagen_nummer: null }])).toMatchObject({ ok: true, value: [{ auslagen_nummer: undefined }] });
    expect(read_history({ entries: [] })).toEqual({ ok: false, error: "unlesbare Antwort: keine Liste" });
    expect(read_submit({ status: "ok", offen: [1] })).toMatchObject({ ok: false });
  });

  test("the outcome of a submission", () => {
    const cases: [object, string, boolean][] = [
      [{ status: "ok", auslagen_nummer: "AL-1", empfaenger: "FiBu" }, "Abgesendet als AL-1 an FiBu", true],
      [{ status: "already_submitted", auslagen_nummer: "AL-1", empfaenger: "FiBu" }, "Abgesendet als AL-1 an FiBu", true],
      [{ status: "ok" }, "Abgesendet als  an ", true],
      [{ status: "incomplete", message: "M", offen: ["A", "B"] }, "Nicht abgesendet: M (offen: A, B)", false],
      [{ status: "incomplete", message: "M", offen: [] }, "Nicht abgesendet: M (offen: )", false],
      [{ status: "rejected" }, "Nicht abgesendet: ", false],
      [{ status: "OK", message: null, offen: null }, "Nicht abgesendet: ", false],
    ];
    for (const [reply, feedback, reload] of cases) {
      const read = read_submit(reply);
      if (!read.ok) throw new Error(read.error);
      expect(submit_outcome(read.value), JSON.stringify(reply)).toEqual({ feedback, reload });
    }
  });
});

describe("save queue", () => {
  test("keeps the saves of one subject in order and sends only the latest of those that waited", async () => {
    const queue = create_save_queue();
    const order: string[] = [];
    const pending = new Map<string, ReturnType<typeof deferred<void>>>();
    const save = (name: string) => () => {
      order.push(`start ${name}`);
      const d = deferred<void>();
      pending.set(name, d);
      return d.promise.then(() => {
        order.push(`done ${name}`);
      });
    };
    queue.save("beleg 1", save("a1"));
    queue.save("beleg 2", save("b1"));  // another receipt does not wait
    queue.save("beleg 1", save("a2"));
    queue.save("beleg 1", save("a3"));  // replaces a2, which never runs
    expect(order).toEqual(["start a1", "start b1"]);
    pending.get("a1")!.reject("kaputt");  // a failed save still lets the next one run
    await settle();
    expect(order).toEqual(["start a1", "start b1", "start a3"]);
    pending.get("a3")!.resolve();
    await settle();
    queue.save("beleg 1", save("a4"));
    expect(order).toEqual(["start a1", "start b1", "start a3", "done a3", "start a4"]);
  });
});

// --- The screen against the fake host.

const KONTIERT = { belegdatum: "2026-09-03", lieferant: "Deutsche Bahn", bezeichnung: "ICE", betrag_brutto: 139.9, sonstiges: 0 };
const LEER = { belegdatum: "", lieferant: "", bezeichnung: "", betrag_brutto: 0, sonstiges: 0 };

function open_month(overrides: object = {}) {
  return {
    draft_id: 512,
    locked: false,
    auslagen_nummer: null,
    belege: [
      { id: 1020, beleg_ref: "B-202609-001", filename: "bahn.pdf", content_type: "application/pdf", kontierung: KONTIERT, kontiert: true },
      { id: 1022, beleg_ref: "B-202609-003", filename: "taxi.jpg", content_type: "image/jpeg", kontierung: LEER, kontiert: false },
    ],
    summe_euro: 139.9,
    empfaenger: "FiBu",
    abteilung: "IT",
    position: "Admin",
    ...overrides,
  };
}

const HISTORY = [
  { jahr: 2026, monat: "09", status: "entwurf", auslagen_nummer: null, beleg_count: 2, summe_euro: 139.9, updated_at: "2026-09-16 17:42:08" },
  { jahr: 2026, monat: "08", status: "gesendet", auslagen_nummer: "AL-2026-08-0147", beleg_count: 1, summe_euro: 119.9, updated_at: "2026-09-02 09:14:00" },
  { jahr: 2026, monat: "13", status: "eingereicht", auslagen_nummer: null, beleg_count: 0, summe_euro: 0, updated_at: "u" },
];

type Answer = (args: Record<string, unknown>) => Promise<unknown>;

let fake: FakeHost;
let page: ReturnType<typeof mount>;
let answers: Record<string, Answer>;
const $ = <T extends Element = HTMLElement>(sel: string) => page.root.querySelector(sel) as T;
const $$ = <T extends Element = HTMLElement>(sel: string) => [...page.root.querySelectorAll<T>(sel)];
const calls = (cmd: string) => fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const feedback = () => $("p.hint")?.textContent ?? "";
const button = (text: string) => {
  const found = $$<HTMLButtonElement>("button").find((b) => b.textContent === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
};

async function show_screen() {
  fake = install_fake_host((cmd, args) => {
    const answer = answers[cmd];
    return answer ? answer(args as Record<string, unknown>) : Promise.reject(`unerwartet: ${cmd}`);
  });
  page = mount(() => <ExpensesScreen />);
  await settle();
}

async function open_september() {
  await show_screen();
  button("Monat öffnen").click();
  await settle();
}

function change(input: HTMLInputElement, value: string) {
  input.value = value;
  input.dispatchEvent(new Event("change", { bubbles: true }));
}

beforeEach(() => {
  answers = {
    auslagen_historie: () => Promise.resolve(HISTORY),
    auslagen_open: () => Promise.resolve(open_month()),
    auslagen_kopf: () => Promise.resolve(null),
    auslagen_kontierung: () => Promise.resolve(null),
  };
});
afterEach(() => {
  page?.dispose();
  delete window.__QUORVEL__;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("expenses screen", () => {
  // The page's clock: the month picker starts at today's month.
  beforeEach(() => {
    vi.setSystemTime(new Date(2026, 8, 16, 10, 0));
  });

  test("the picker offers the years around today's and those of the history; it starts at today's month", async () => {
    vi.setSystemTime(new Date(2029, 4, 15, 10, 0));
    answers.auslagen_historie = () => Promise.resolve([...HISTORY, { ...HISTORY[0], jahr: 2019, monat: "11" }]);
    await show_screen();
    const [year, month] = $$<HTMLSelectElement>(".dns-neu select");
    expect([...year.options].map((o) => [o.value, o.textContent])).toEqual([
      ["2019", "2019"], ["2026", "2026"], ["2028", "2028"], ["2029", "2029"], ["2030", "2030"],
    ]);
    expect([year.value, month.value]).toEqual(["2029", "05"]);
    button("Monat öffnen").click();
    await settle();
    expect(calls("auslagen_open")).toEqual([{ jahr: 2029, monat: "05" }]);
    // Back at the overview the picker starts at today's month again, whatever was chosen.
    button("← Übersicht").click();
    await settle();
    const [year_again] = $$<HTMLSelectElement>(".dns-neu select");
    year_again.value = "2019";
    year_again.dispatchEvent(new Event("change"));
    button("Monat öffnen").click();
    await settle();
    button("← Übersicht").click();
    await settle();
    expect(calls("auslagen_open")[1]).toEqual({ jahr: 2019, monat: "05" });
    expect($$<HTMLSelectElement>(".dns-neu select").map((s) => s.value)).toEqual(["2029", "05"]);
  });

  test("the overview lists the history and opens a month from the picker or a row", async () => {
    await show_screen();
    expect($("section.view .viewhead h2").textContent).toBe("Auslagen");
    expect(calls("auslagen_historie")).toEqual([{}]);
    expect($$(".btable .brow.kopf span").map((s) => s.textContent)).toEqual(["Zeitraum", "Status", "Belege", "Summe", "Geändert"]);
    const rows = $$(".btable .brow:not(.kopf)");
    expect(rows.map((r) => [...r.children].map((c) => c.textContent))).toEqual([
      ["September 2026", "Entwurf", "2", "139,90 €", "2026-09-16 17:42:08"],
      ["August 2026", "eingereicht", "1", "119,90 €", "2026-09-02 09:14:00"],
      ["— 2026", "Entwurf", "0", "0,00 €", "u"],
    ]);
    expect(rows[1].querySelector("span.chip")!.className).toBe("chip block on");
    expect(rows[2].querySelector("span.chip")!.className).toBe("chip block");

    const [year, month] = $$<HTMLSelectElement>(".dns-neu select");
    expect([year.value, month.value]).toEqual(["2026", "09"]);
    year.value = "2027";
    year.dispatchEvent(new Event("change"));
    month.value = "03";
    month.dispatchEvent(new Event("change"));
    button("Monat öffnen").click();
    await settle();
    expect(calls("auslagen_open")).toEqual([{ jahr: 2027, monat: "03" }]);
    expect($(".dns-neu b").textContent).toBe("März 2027");

    button("← Übersicht").click();
    await settle();
    // Back at a fresh overview: the picker starts again at today's month, the history reloads.
    expect($$<HTMLSelectElement>(".dns-neu select").map((s) => s.value)).toEqual(["2026", "09"]);
    expect(calls("auslagen_historie")).toHaveLength(2);
    $$(".btable .brow:not(.kopf)")[2].click();
    await settle();
    expect(calls("auslagen_open")[1]).toEqual({ jahr: 2026, monat: "13" });
  });

  test("an empty history shows the hint; a failed load reports itself", async () => {
    answers.auslagen_historie = () => Promise.resolve([]);
    await show_screen();
    expect($(".btable p.hint").textContent).toBe("Noch keine Abrechnungen. Oben einen Monat öffnen.");
    page.dispose();
    answers.auslagen_historie = () => Promise.reject("Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
    await show_screen();
    expect($("section.view > p.hint").textContent).toBe("Historie: Zugriff verweigert (App-Key ungültig oder Konto gesperrt)");
  });

  test("the month view shows status, header fields and receipts; the header saves both fields", async () => {
    await open_september();
    expect($(".dns-neu span.klein").textContent).toBe("Entwurf · Summe 139,90 € · Empfänger FiBu");
    const [abteilung, position] = $$<HTMLInputElement>('input[placeholder]');
    expect([abteilung.value, position.value]).toEqual(["IT", "Admin"]);
    change(abteilung, "");
    await settle();
    expect(calls("auslagen_kopf")).toEqual([{ jahr: 2026, monat: "09", abteilung: "", position: "Admin" }]);

    const rows = $$<HTMLTableRowElement>("table.gitter tbody tr");
    expect(rows.map((r) => r.className)).toEqual(["", "prow"]);
    expect(rows[1].querySelector(".klein")!.textContent).toBe("taxi.jpg · unvollständig");
    expect($$("table.gitter thead th").map((t) => t.textContent)).toEqual(["Beleg", "Datum", "Lieferant", "Beschreibung", "Sonstiges", "Betrag", ""]);
    expect($("label.mini.add").textContent).toBe("+ Belege hochladen");
    expect(button("Abrechnung absenden")).toBeTruthy();
  });

  test("a booking change sends all five values and follows the row's class at once", async () => {
    await open_september();
    const row = () => $$<HTMLTableRowElement>("table.gitter tbody tr")[0];
    const fields = () => [...row().querySelectorAll("input")];
    change(fields()[4], "");  // Betrag cleared: 0, the row becomes incomplete
    await settle();
    expect(calls("auslagen_kontierung")).toEqual([{ belegId: 1020, kontierung: { ...KONTIERT, betrag_brutto: 0 } }]);
    expect(row().className).toBe("prow");
    // Loaded as booked: no marker, although the row is incomplete now.
    expect(row().querySelector(".klein")!.textContent).toBe("bahn.pdf");
    change(fields()[1], "DB Fernverkehr");
    await settle();
    expect(calls("auslagen_kontierung")[1]).toEqual({
      belegId: 1020,
      kontierung: { ...KONTIERT, lieferant: "DB Fernverkehr", betrag_brutto: 0 },
    });
  });

  test("amounts are read with a decimal comma or point; one that cannot be read is not sent", async () => {
    await open_september();
    const fields = (row: number) => [...$$<HTMLTableRowElement>("table.gitter tbody tr")[row].querySelectorAll("input")];
    const [, , , sonstiges, betrag] = fields(1);
    expect([betrag.type, betrag.inputMode, betrag.value, fields(0)[4].value]).toEqual(["text", "decimal", "0,00", "139,90"]);
    change(betrag, "12,50");
    await settle();
    change(sonstiges, "1.5");
    await settle();
    expect(calls("auslagen_kontierung")).toEqual([
      { belegId: 1022, kontierung: { ...LEER, betrag_brutto: 12.5 } },
      { belegId: 1022, kontierung: { ...LEER, betrag_brutto: 12.5, sonstiges: 1.5 } },
    ]);

    // Nothing is sent for an amount that cannot be read: the field shows the amount held, and the
    // message line names the receipt and the field.
    change(betrag, "1.234,5");
    await settle();
    expect(calls("auslagen_kontierung")).toHaveLength(2);
    expect([betrag.value, feedback()]).toEqual(["12,50", "Kontierung B-202609-003: Betrag nicht lesbar (1.234,5)"]);
    const booked = fields(0)[3];
    change(booked, "abc");
    await settle();
    expect(calls("auslagen_kontierung")).toHaveLength(2);
    expect([booked.value, feedback()]).toEqual(["0,00", "Kontierung B-202609-001: Sonstiges nicht lesbar (abc)"]);
  });

  test("booking saves of a receipt wait for each other, and a failed one is reported", async () => {
    const first = deferred();
    const sent: unknown[] = [];
    answers.auslagen_kontierung = (args) => {
      sent.push(args.kontierung);
      return sent.length === 1 ? first.promise : Promise.resolve(null);
    };
    await open_september();
    const [, lieferant, bezeichnung] = [...$$<HTMLTableRowElement>("table.gitter tbody tr")[1].querySelectorAll("input")];
    change(lieferant, "Taxi Köln");
    change(bezeichnung, "Fahrt");
    change(bezeichnung, "Fahrt zum Bahnhof");
    await settle();
    expect(sent).toHaveLength(1);
    first.reject("Netzwerk-/TLS-Fehler: timeout");
    await settle();
    await settle();
    expect(sent).toEqual([
      { ...LEER, lieferant: "Taxi Köln" },
      { ...LEER, lieferant: "Taxi Köln", bezeichnung: "Fahrt zum Bahnhof" },
    ]);
    expect(feedback()).toBe("Kontierung B-202609-003: Netzwerk-/TLS-Fehler: timeout");
  });

  test("several files upload at once; each success reloads, a failure names its file", async () => {
    answers.auslagen_upload = (args) =>
      args.filename === "kaputt.pdf" ? Promise.reject("Unerwartete Antwort von Miravex: HTTP 413 Payload Too Large: zu groß") : Promise.resolve(1030);
    await open_september();
    const input = $<HTMLInputElement>('input[type="file"]');
    expect([input.multiple, input.accept, input.style.display]).toEqual([true, "application/pdf,image/*", "none"]);
    const files = [
      new File([new Uint8Array([37, 80, 68, 70])], "a.pdf", { type: "application/pdf" }),
      new File([new Uint8Array([0, 255])], "kaputt.pdf", { type: "application/pdf" }),
      new File([], "notiz", { type: "" }),
    ];
    Object.defineProperty(input, "files", { value: files, configurable: true });
    input.dispatchEvent(new Event("change"));
    for (let i = 0; i < 5; ++i) await settle();
    expect(calls("auslagen_upload")).toEqual([
      { jahr: 2026, monat: "09", filename: "a.pdf", contentType: "application/pdf", bytes: [37, 80, 68, 70] },
      { jahr: 2026, monat: "09", filename: "kaputt.pdf", contentType: "application/pdf", bytes: [0, 255] },
      { jahr: 2026, monat: "09", filename: "notiz", contentType: "", bytes: [] },
    ]);
    expect(calls("auslagen_open")).toHaveLength(3);
    expect(feedback()).toBe("Upload kaputt.pdf: Unerwartete Antwort von Miravex: HTTP 413 Payload Too Large: zu groß");
  });

  test("a file that cannot be read is reported and not sent", async () => {
    await open_september();
    const input = $<HTMLInputElement>('input[type="file"]');
    const unreadable = new File(["x"], "weg.pdf", { type: "application/pdf" });
    unreadable.arrayBuffer = () => Promise.reject(new Error("NotReadableError"));
    Object.defineProperty(input, "files", { value: [unreadable], configurable: true });
    input.dispatchEvent(new Event("change"));
    for (let i = 0; i < 3; ++i) await settle();
    expect(calls("auslagen_upload")).toEqual([]);
    expect(feedback()).toBe("Upload weg.pdf: Datei nicht lesbar (NotReadableError)");
  });

  test("delete, receipt download and their failures", async () => {
    answers.auslagen_delete = (args) => (args.belegId === 1020 ? Promise.resolve(null) : Promise.reject("HTTP 404"));
    answers.auslagen_beleg_download = () => Promise.resolve("/home/anna/Downloads/bahn.pdf");
    await open_september();
    const deletes = $$<HTMLButtonElement>("button.bdel");
    expect(deletes.map((b) => [b.title, b.textContent])).toEqual([["Beleg löschen", "✕"], ["Beleg löschen", "✕"]]);
    deletes[0].click();
    await settle();
    expect(calls("auslagen_delete")).toEqual([{ belegId: 1020 }]);
    expect(calls("auslagen_open")).toHaveLength(2);
    $$<HTMLButtonElement>("button.bdel")[1].click();
    await settle();
    expect(feedback()).toBe("Löschen: HTTP 404");
    button("bahn.pdf").click();
    await settle();
    expect(feedback()).toBe("Gespeichert: /home/anna/Downloads/bahn.pdf");
  });

  test("submission asks first and shows its outcome", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    answers.auslagen_submit = () => Promise.resolve({ status: "incomplete", message: "Belege unvollständig kontiert", offen: ["B-202609-003"] });
    await open_september();
    button("Abrechnung absenden").click();
    await settle();
    expect(confirm).toHaveBeenCalledWith("Abrechnung wirklich absenden? Sie wird an die Finanzbuchhaltung gemailt und gesperrt.");
    expect(calls("auslagen_submit")).toEqual([]);

    confirm.mockReturnValue(true);
    button("Abrechnung absenden").click();
    await settle();
    expect(calls("auslagen_submit")).toEqual([{ jahr: 2026, monat: "09" }]);
    expect(feedback()).toBe("Nicht abgesendet: Belege unvollständig kontiert (offen: B-202609-003)");
    expect(calls("auslagen_open")).toHaveLength(1);

    answers.auslagen_submit = () => Promise.resolve({ status: "ok", auslagen_nummer: "AL-2026-09-0148", empfaenger: "FiBu" });
    answers.auslagen_open = () => Promise.resolve(open_month({ locked: true, auslagen_nummer: "AL-2026-09-0148" }));
    button("Abrechnung absenden").click();
    await settle();
    await settle();
    expect(feedback()).toBe("Abgesendet als AL-2026-09-0148 an FiBu");
    expect(calls("auslagen_open")).toHaveLength(2);
    // The locked month: no upload, no deletion, disabled fields, the two report downloads.
    expect($(".dns-neu span.klein").textContent).toBe("eingereicht als AL-2026-09-0148 · gesperrt · Summe 139,90 € · Empfänger FiBu");
    expect($('input[type="file"]')).toBeNull();
    expect($$("button.bdel")).toEqual([]);
    expect($$<HTMLInputElement>("input").every((i) => i.disabled)).toBe(true);
    answers.auslagen_download = (args) => Promise.resolve(`/dl/auslagen.${args.fmt}`);
    button("Excel (Kontierung)").click();
    await settle();
    expect(calls("auslagen_download")).toEqual([{ jahr: 2026, monat: "09", fmt: "xlsx" }]);
    expect(feedback()).toBe("Gespeichert: /dl/auslagen.xlsx");
  });

  test("a month load that was overtaken by a later one is dropped", async () => {
    const loads: ReturnType<typeof deferred>[] = [];
    answers.auslagen_open = () => {
      loads.push(deferred());
      return loads[loads.length - 1].promise;
    };
    answers.auslagen_delete = () => Promise.resolve(null);
    await open_september();
    loads[0].resolve(open_month());
    await settle();
    $$<HTMLButtonElement>("button.bdel")[0].click();
    await settle();
    $$<HTMLButtonElement>("button.bdel")[1].click();
    await settle();
    expect(loads).toHaveLength(3);
    // The newer load answers first; the older one arrives later with stale receipts.
    loads[2].resolve(open_month({ belege: [] }));
    await settle();
    loads[1].resolve(open_month());
    await settle();
    expect($$("table.gitter tbody tr")).toHaveLength(0);
  });
});
