// The order commands for the fake host (an init script after fake_host.js): a small order store
// in the page, answered the way the native commands answer.
(() => {
  const euro = (t) => Math.round(Number(String(t).replace(",", ".")) * 100);
  const orders = [
    { id: 1, bestellnummer: "B-2026-0041", ersteller_name: "Anna Berger", empfaenger_name: "Markus Krause", lieferant: "Bechtle AG", status: "Offen", created_at: "2026-12-01T09:12:00Z", summe_einkauf_cents: 147230, summe_verkauf_cents: 0, lieferanten_nr: "K-204711", tracking_live: false, dokumente_vorhanden: false, archiviert: false, an_finance_gesendet_at: null,
      positionen: [{ id: 1, artikel: "Dell UltraSharp U2723QE", menge: 2, einkaufspreis_cents: 48900, verkaufspreis_cents: null }, { id: 2, artikel: "USB-C-Dock WD22TB4", menge: 1, einkaufspreis_cents: 27450, verkaufspreis_cents: null }] },
    { id: 2, bestellnummer: "B-2026-0042", ersteller_name: "Anna Berger", empfaenger_name: "Jonas Hoffmann", lieferant: "Würth Industrie Service", status: "Bestellt", created_at: "2026-12-03T14:40:00Z", summe_einkauf_cents: 29250, summe_verkauf_cents: 33639, tracking: "1Z999AA10123456784", tracking_live: true, lieferstatus: "Unterwegs", dokumente_vorhanden: true, archiviert: false, an_finance_gesendet_at: "2026-12-03T15:02:00Z",
      positionen: [{ id: 3, artikel: "Akku-Bohrschrauber 18 V", menge: 1, einkaufspreis_cents: 21900, verkaufspreis_cents: 25185 }] },
  ];
  const done = (order) => Promise.resolve({ ok: true, error: null, bestellung: order ?? null });
  const handlers = {
    bestellungen_list: (a) => Promise.resolve(orders.filter((o) => o.archiviert === a.archiviert).slice().reverse()),
    bestellungen_create: (a) => {
      const id = orders.length + 1;
      const positionen = a.positionen.map((p, i) => ({ id: 100 + i, artikel: p.artikel, menge: p.menge, einkaufspreis_cents: euro(p.einkaufspreis), verkaufspreis_cents: null }));
      const order = { id, bestellnummer: `B-2026-00${40 + id}`, ersteller_name: "Anna Berger", empfaenger_name: a.empfaengerName, lieferant: a.lieferant, status: "Offen", created_at: "2026-12-17T10:00:00Z", summe_einkauf_cents: positionen.reduce((s, p) => s + p.menge * p.einkaufspreis_cents, 0), summe_verkauf_cents: 0, archiviert: false, positionen };
      orders.push(order);
      return done(order);
    },
    bestellungen_status: (a) => {
      orders.find((o) => o.id === a.id).status = a.status;
      return done();
    },
    bestellungen_einsenden: (a) => {
      const o = orders.find((x) => x.id === a.id);
      o.positionen.forEach((p, i) => { p.verkaufspreis_cents = euro(a.verkaufspreise[i]); });
      o.summe_verkauf_cents = o.positionen.reduce((s, p) => s + p.menge * p.verkaufspreis_cents, 0);
      o.an_finance_gesendet_at = "2026-12-17T10:05:00Z";
      o.dokumente_vorhanden = true;
      return done();
    },
    bestellungen_archive: (a) => {
      orders.find((o) => o.id === a.id).archiviert = a.archiviert;
      return done();
    },
    bestellungen_dokument: (a) => Promise.resolve(`/home/anna/Downloads/bestellung-${a.id}.${a.art}`),
  };
  const host = window.__QUORVEL__;
  const invoke = host.core.invoke;
  host.core.invoke = (cmd, args) => {
    if (!handlers[cmd]) return invoke(cmd, args);
    window.__fake.calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
    return handlers[cmd](args);
  };
})();
