// The order module of the accounting service: an in-memory store of purchase orders with their
// lines, status, archive flag, submission to finance, tracking and audit trail, the directory of
// users, and the order documents. Every route but the documents is sealed in the request envelope.
//
// Faults (see main.mjs) that these routes understand besides the service's own:
//   refuse: TEXT      the route changes nothing and answers {"ok":false,"error":TEXT}
//   refuse: null      ... {"ok":false} without an error text
//   omit_ok: true     the route's reply goes out without its "ok" member
// Orders of a test: {"op":"orders_bulk","count":N} replaces the store with N generated orders
// (the benchmarks' list); {"op":"orders"} answers the store as it stands.
import { crc32 } from 'node:zlib';

const BASE = '/api/modules/bestellungen';
export const STATUSES = ['Offen', 'Bestellt', 'Geliefert', 'Storniert'];
const DELIVERY_STEPS = ['Angekündigt', 'Unterwegs', 'In Zustellung', 'Zugestellt'];

const DIRECTORY = [
  { sam_account: 'anna', display_name: 'Anna Berger', email: 'anna.berger@veltrano.example', department: 'Einkauf' },
  { sam_account: 'm.krause', display_name: 'Markus Krause', email: 'markus.krause@veltrano.example', department: 'IT' },
  { sam_account: 's.yilmaz', display_name: 'Selin Yılmaz', email: 'selin.yilmaz@veltrano.example', department: 'Vertrieb' },
  { sam_account: 'j.hoffmann', display_name: 'Jonas Hoffmann', email: 'jonas.hoffmann@veltrano.example', department: 'Werkstatt' },
  { sam_account: 'l.popescu', display_name: 'Laura Popescu', email: 'laura.popescu@veltrano.example', department: 'Buchhaltung' },
];

// "12,50", "12.50", "1.234,56", "7" -> cents; the empty text is 0; anything else is null.
export function parseEuro(text) {
  if (typeof text !== 'string') return null;
  const t = text.trim();
  if (t === '') return 0;
  const m = /^(-?)(\d{1,3}(?:\.\d{3})+|\d+)(?:[,.](\d{1,2}))?$/.exec(t);
  if (!m) return null;
  const euros = Number(m[2].replaceAll('.', ''));
  const cents = Number((m[3] ?? '0').padEnd(2, '0'));
  const value = euros * 100 + cents;
  return m[1] ? -value : value;
}

const stamp = (date) => date.toISOString().replace(/\.\d{3}Z$/, 'Z');

class OrderStore {
  constructor() {
    this.orders = [];
    this.audit = new Map(); // order id -> entries
    this.nextId = 1;
    this.nextPosId = 1;
    this.clock = Date.parse('2026-12-14T08:00:00Z');
  }

  now() {
    this.clock += 60_000;
    return stamp(new Date(this.clock));
  }

  person(user) {
    return DIRECTORY.find((d) => d.sam_account === user) ?? { display_name: user, email: `${user}@veltrano.example` };
  }

  find(id) {
    return this.orders.find((o) => o.id === id);
  }

  // Records a change at the service's clock, which is also the order's new update time.
  log(order, actor, action, details, at = this.now()) {
    order.updated_at = at;
    const entries = this.audit.get(order.id) ?? [];
    entries.push({ actor, action, details, created_at: at });
    this.audit.set(order.id, entries);
  }

  line(artikel, menge, einkaufspreis_cents, verkaufspreis_cents = null) {
    return { id: this.nextPosId++, artikel, menge, einkaufspreis_cents, verkaufspreis_cents, zeilensumme_einkauf_cents: menge * einkaufspreis_cents };
  }

  resum(order) {
    order.summe_einkauf_cents = order.positionen.reduce((s, p) => s + p.zeilensumme_einkauf_cents, 0);
    order.summe_verkauf_cents = order.positionen.reduce((s, p) => s + p.menge * (p.verkaufspreis_cents ?? 0), 0);
    const department = order.empfaenger_kontierung ?? 'Allgemein';
    order.kontierungen = order.positionen.length === 0 ? [] : [{
      location: 'Leipzig',
      department,
      produktgruppe: 'Betriebsausstattung',
      hc_prozent: '100',
      anteil_einkauf_cents: order.summe_einkauf_cents,
      anteil_verkauf_cents: order.summe_verkauf_cents,
    }];
  }

  create({ user, empfaenger_sam, empfaenger_name, lieferant, positionen, created_at }) {
    const author = this.person(user);
    const recipient = DIRECTORY.find((d) => d.sam_account === empfaenger_sam);
    const at = created_at ?? this.now();
    const order = {
      id: this.nextId++,
      bestellnummer: '',
      ersteller_email: author.email,
      ersteller_name: author.display_name,
      empfaenger_sam: empfaenger_sam ?? null,
      empfaenger_name,
      empfaenger_kontierung: recipient?.department ?? null,
      lieferant,
      lieferanten_nr: null,
      tracking: null,
      tracking_carrier: null,
      tracking_url: null,
      tracking_live: false,
      status: 'Offen',
      lieferstatus: null,
      an_finance_gesendet_at: null,
      dokumente_vorhanden: false,
      archiviert: false,
      archiviert_at: null,
      created_at: at,
      updated_at: at,
      positionen: positionen.map((p) => this.line(p.artikel, p.menge, p.einkaufspreis_cents, p.verkaufspreis_cents)),
      summe_einkauf_cents: 0,
      summe_verkauf_cents: 0,
      kontierungen: [],
    };
    order.bestellnummer = `B-${at.slice(0, 4)}-${String(order.id + 40).padStart(4, '0')}`;
    this.resum(order);
    this.orders.push(order);
    this.log(order, author.display_name, 'angelegt', `${order.positionen.length} Position(en), Lieferant ${lieferant}`, at);
    return order;
  }

  setTracking(order, value) {
    order.tracking = value === '' ? null : value;
    order.tracking_carrier = value === '' ? null : value.startsWith('1Z') ? 'UPS' : 'DHL';
    order.tracking_url = value === ''
      ? null
      : order.tracking_carrier === 'UPS'
        ? `https://www.ups.com/track?tracknum=${encodeURIComponent(value)}`
        : `https://www.dhl.de/de/privatkunden/pakete-empfangen/verfolgen.html?piececode=${encodeURIComponent(value)}`;
    order.tracking_live = value !== '';
    order.lieferstatus = value === '' ? null : DELIVERY_STEPS[0];
  }

  seed() {
    const a = this.create({
      user: 'anna', empfaenger_sam: 'm.krause', empfaenger_name: 'Markus Krause', lieferant: 'Bechtle AG',
      created_at: '2026-12-01T09:12:00Z',
      positionen: [
        { artikel: 'Dell UltraSharp U2723QE', menge: 2, einkaufspreis_cents: 48900 },
        { artikel: 'Logitech MX Keys S', menge: 2, einkaufspreis_cents: 10990 },
        { artikel: 'USB-C-Dock WD22TB4', menge: 1, einkaufspreis_cents: 27450 },
      ],
    });
    a.lieferanten_nr = 'K-204711';
    const b = this.create({
      user: 'anna', empfaenger_sam: 'j.hoffmann', empfaenger_name: 'Jonas Hoffmann', lieferant: 'Würth Industrie Service',
      created_at: '2026-12-03T14:40:00Z',
      positionen: [
        { artikel: 'Akku-Bohrschrauber 18 V', menge: 1, einkaufspreis_cents: 21900, verkaufspreis_cents: 25185 },
        { artikel: 'Bit-Satz 32-tlg.', menge: 3, einkaufspreis_cents: 2450, verkaufspreis_cents: 2818 },
      ],
    });
    b.status = 'Bestellt';
    b.lieferanten_nr = 'W-88120';
    b.an_finance_gesendet_at = '2026-12-03T15:02:00Z';
    b.dokumente_vorhanden = true;
    this.setTracking(b, '1Z999AA10123456784');
    b.lieferstatus = 'Unterwegs';
    this.resum(b);
    const c = this.create({
      user: 's.yilmaz', empfaenger_sam: 's.yilmaz', empfaenger_name: 'Selin Yılmaz', lieferant: 'Papier Union',
      created_at: '2026-12-09T07:55:00Z',
      positionen: [
        { artikel: 'Kopierpapier A4, 80 g (Karton à 2500 Bl.)', menge: 4, einkaufspreis_cents: 2199 },
        { artikel: 'Toner HP 59X schwarz', menge: 1, einkaufspreis_cents: 18990 },
      ],
    });
    c.status = 'Offen';
    const d = this.create({
      user: 'anna', empfaenger_sam: 'l.popescu', empfaenger_name: 'Laura Popescu', lieferant: 'Cyberport GmbH',
      created_at: '2026-11-18T10:30:00Z',
      positionen: [{ artikel: 'Lenovo ThinkPad T14 Gen 5', menge: 1, einkaufspreis_cents: 129900, verkaufspreis_cents: 149385 }],
    });
    d.status = 'Geliefert';
    d.an_finance_gesendet_at = '2026-11-18T11:05:00Z';
    d.dokumente_vorhanden = true;
    this.setTracking(d, '00340434161094015902');
    d.tracking_live = false;
    d.lieferstatus = 'Zugestellt';
    d.archiviert = true;
    d.archiviert_at = '2026-11-28T16:20:00Z';
    this.resum(d);
    const e = this.create({
      user: 'anna', empfaenger_sam: 'm.krause', empfaenger_name: 'Markus Krause', lieferant: 'Reichelt Elektronik',
      created_at: '2026-11-05T13:15:00Z',
      positionen: [{ artikel: 'Patchkabel Cat.6a, 2 m (10er-Pack)', menge: 2, einkaufspreis_cents: 1890 }],
    });
    e.status = 'Storniert';
    e.archiviert = true;
    e.archiviert_at = '2026-11-06T08:00:00Z';
  }

  bulk(count) {
    this.orders = [];
    this.audit = new Map();
    for (let i = 0; i < count; i++) {
      const o = this.create({
        user: 'anna', empfaenger_sam: 'm.krause', empfaenger_name: 'Markus Krause', lieferant: 'Bürobedarf "Nord" GmbH',
        created_at: stamp(new Date(Date.parse('2026-01-01T08:00:00Z') + i * 3_600_000)),
        positionen: [0, 1, 2].map((p) => ({ artikel: `Monitor 27" Typ ${p}`, menge: 2, einkaufspreis_cents: 18999, verkaufspreis_cents: 23999 })),
      });
      o.status = STATUSES[i % 4];
      if (i % 3 === 0) this.setTracking(o, '1Z999AA10123456784');
    }
  }
}

/** `count` generated live orders of three lines each, as the store holds them (for benchmarks). */
export function bulkOrders(count) {
  const store = new OrderStore();
  store.bulk(count);
  return store.orders;
}

const editable = (order) => order.status === 'Offen' && !order.an_finance_gesendet_at;

// New lines from the request's positionen, or the error text.
function newLines(positionen) {
  if (!Array.isArray(positionen)) return 'Positionen fehlen.';
  const lines = [];
  for (const p of positionen) {
    if (typeof p?.artikel !== 'string' || p.artikel.trim() === '') return 'Artikel fehlt.';
    if (!Number.isInteger(p.menge) || p.menge < 1) return `Ungültige Menge bei ${p.artikel}: ${p.menge}`;
    const cents = parseEuro(p.einkaufspreis);
    if (cents === null || cents < 0) return `Ungültiger Preis bei ${p.artikel}: ${p.einkaufspreis}`;
    lines.push({ artikel: p.artikel, menge: p.menge, einkaufspreis_cents: cents });
  }
  return lines;
}

// --- Documents.

function pdfDocument(title, lines) {
  const esc = (s) => s.replace(/[\\()]/g, (c) => `\\${c}`).replace(/[^\x20-\x7e]/g, '?');
  const text = ['BT /F1 16 Tf 56 780 Td', `(${esc(title)}) Tj`, '/F1 10 Tf']
    .concat(lines.map((l) => `0 -16 Td (${esc(l)}) Tj`), ['ET']).join('\n');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((o, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

// A zip archive whose entries are stored uncompressed.
function storedZip(files) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, text] of files) {
    const data = Buffer.from(text, 'utf8');
    const nameBytes = Buffer.from(name, 'utf8');
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4); local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18); local.writeUInt32LE(data.length, 22); local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
    central.writeUInt32LE(crc, 16); central.writeUInt32LE(data.length, 20); central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28); central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, data);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(files.length, 8); end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(directory.length, 12); end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

function xlsxDocument(order) {
  const x = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  const cell = (v) => (typeof v === 'number' ? `<c><v>${v}</v></c>` : `<c t="inlineStr"><is><t>${x(v)}</t></is></c>`);
  const rows = [['Bestellung', order.bestellnummer], ['Lieferant', order.lieferant], ['Artikel', 'Menge', 'EK (ct)', 'VK (ct)']]
    .concat(order.positionen.map((p) => [p.artikel, p.menge, p.einkaufspreis_cents, p.verkaufspreis_cents ?? '']));
  const sheet = `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>${
    rows.map((r) => `<row>${r.map(cell).join('')}</row>`).join('')}</sheetData></worksheet>`;
  return storedZip([
    ['[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>'],
    ['_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'],
    ['xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Bestellung" sheetId="1" r:id="rId1"/></sheets></workbook>'],
    ['xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'],
    ['xl/worksheets/sheet1.xml', sheet],
  ]);
}

const euro = (cents) => `${(cents / 100).toFixed(2).replace('.', ',')} EUR`;

function documentOf(order, art) {
  const lines = order.positionen.map((p) => `${p.menge} x ${p.artikel}  EK ${euro(p.einkaufspreis_cents)}  VK ${p.verkaufspreis_cents === null ? '-' : euro(p.verkaufspreis_cents)}`);
  switch (art) {
    case 'pdf':
      return {
        type: 'application/pdf',
        name: `${order.bestellnummer}.pdf`,
        body: pdfDocument(`Bestellung ${order.bestellnummer}`, [`Lieferant: ${order.lieferant}`, `Empfaenger: ${order.empfaenger_name}`, '', ...lines, '', `Summe EK ${euro(order.summe_einkauf_cents)}`]),
      };
    case 'beiblatt':
      return {
        type: 'application/pdf',
        name: `${order.bestellnummer}-Beiblatt.pdf`,
        body: pdfDocument(`Beiblatt ${order.bestellnummer}`, [`Kontierung: ${order.kontierungen.map((k) => `${k.location}/${k.department} ${k.hc_prozent} %`).join(', ')}`, `an Finance: ${order.an_finance_gesendet_at ?? '-'}`]),
      };
    case 'xlsx':
      return {
        type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
        name: `${order.bestellnummer}.xlsx`,
        body: xlsxDocument(order),
      };
    default:
      return null;
  }
}

// --- Routes.

export function register(service) {
  const store = new OrderStore();
  store.seed();
  service.orderStore = store;

  // A mutation: finds the order, lets `change` act on it (a text it answers is the refusal),
  // and answers the order as it stands afterwards.
  const mutation = (suffix, change) =>
    service.addEncryptedRoute('POST', BASE + suffix, (req, ctx) => {
      const fault = ctx.fault ?? {};
      let reply;
      if ('refuse' in fault) {
        reply = fault.refuse === null ? { ok: false } : { ok: false, error: fault.refuse, bestellung: null };
      } else {
        const order = suffix === '/create' ? null : store.find(req.id);
        if (suffix !== '/create' && !order) {
          reply = { ok: false, error: `Bestellung ${req.id} nicht gefunden.`, bestellung: null };
        } else {
          const outcome = change(req, order, ctx.user);
          if (typeof outcome === 'string') {
            reply = { ok: false, error: outcome, bestellung: null };
          } else {
            reply = { ok: true, error: null, bestellung: outcome ?? order };
          }
        }
      }
      if (fault.omit_ok) delete reply.ok;
      return reply;
    });
  const actor = (user) => store.person(user).display_name;

  service.addEncryptedRoute('POST', `${BASE}/list`, (req, ctx) => {
    const bestellungen = store.orders
      .filter((o) => o.archiviert === (req.archiviert === true))
      .sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : b.id - a.id));
    return ctx.fault?.omit_ok ? {} : { bestellungen };
  });

  mutation('/create', (req, _order, user) => {
    if (typeof req.empfaenger_name !== 'string' || req.empfaenger_name.trim() === '') return 'Empfänger fehlt.';
    if (typeof req.lieferant !== 'string' || req.lieferant.trim() === '') return 'Lieferant fehlt.';
    if (!Array.isArray(req.positionen) || req.positionen.length === 0) return 'Mindestens eine Position nötig.';
    const lines = newLines(req.positionen);
    if (typeof lines === 'string') return lines;
    return store.create({ user, empfaenger_sam: req.empfaenger_sam, empfaenger_name: req.empfaenger_name.trim(), lieferant: req.lieferant.trim(), positionen: lines });
  });

  mutation('/status', (req, order, user) => {
    if (!STATUSES.includes(req.status)) return `Unbekannter Status: ${req.status}`;
    const before = order.status;
    order.status = req.status;
    store.log(order, actor(user), 'status', `${before} → ${req.status}`);
  });

  mutation('/archive', (req, order, user) => {
    order.archiviert = req.archiviert === true;
    order.archiviert_at = order.archiviert ? store.now() : null;
    store.log(order, actor(user), order.archiviert ? 'archiviert' : 'reaktiviert', '');
  });

  mutation('/einsenden', (req, order, user) => {
    if (order.positionen.length === 0) return 'Bestellung hat keine Positionen.';
    if (!Array.isArray(req.verkaufspreise) || req.verkaufspreise.length !== order.positionen.length) {
      return 'Anzahl der VK-Preise passt nicht zu den Positionen.';
    }
    const prices = req.verkaufspreise.map(parseEuro);
    const bad = prices.findIndex((p) => p === null || p < 0);
    if (bad >= 0) return `Ungültiger VK-Preis in Position ${bad + 1}: ${req.verkaufspreise[bad]}`;
    order.positionen.forEach((p, i) => { p.verkaufspreis_cents = prices[i]; });
    store.resum(order);
    const again = order.an_finance_gesendet_at !== null;
    order.an_finance_gesendet_at = store.now();
    order.dokumente_vorhanden = true;
    store.log(order, actor(user), again ? 'erneut eingesendet' : 'eingesendet', `VK gesamt ${euro(order.summe_verkauf_cents)}`);
  });

  mutation('/field', (req, order, user) => {
    if (typeof req.value !== 'string') return 'Wert fehlt.';
    switch (req.field) {
      case 'tracking': store.setTracking(order, req.value.trim()); break;
      case 'lieferanten_nr': order.lieferanten_nr = req.value.trim() === '' ? null : req.value.trim(); break;
      case 'lieferant':
        if (req.value.trim() === '') return 'Lieferant fehlt.';
        order.lieferant = req.value.trim();
        break;
      default: return `Feld nicht änderbar: ${req.field}`;
    }
    store.log(order, actor(user), `${req.field} geändert`, req.value);
  });

  mutation('/positionen-add', (req, order, user) => {
    if (!editable(order)) return 'Bestellung ist nicht mehr änderbar.';
    const lines = newLines(req.positionen);
    if (typeof lines === 'string') return lines;
    for (const l of lines) order.positionen.push(store.line(l.artikel, l.menge, l.einkaufspreis_cents));
    store.resum(order);
    store.log(order, actor(user), 'Positionen hinzugefügt', `${lines.length} Position(en)`);
  });

  mutation('/position-update', (req, order, user) => {
    if (!editable(order)) return 'Bestellung ist nicht mehr änderbar.';
    const line = order.positionen.find((p) => p.id === req.pos_id);
    if (!line) return `Position ${req.pos_id} nicht gefunden.`;
    const checked = newLines([{ artikel: req.artikel, menge: req.menge, einkaufspreis: req.einkaufspreis }]);
    if (typeof checked === 'string') return checked;
    const [changed] = checked;
    const sale = req.verkaufspreis === '' ? null : parseEuro(req.verkaufspreis);
    if (req.verkaufspreis !== '' && (sale === null || sale < 0)) return `Ungültiger VK-Preis: ${req.verkaufspreis}`;
    Object.assign(line, { ...changed, verkaufspreis_cents: sale, zeilensumme_einkauf_cents: changed.menge * changed.einkaufspreis_cents });
    store.resum(order);
    store.log(order, actor(user), 'Position geändert', line.artikel);
  });

  mutation('/position-delete', (req, order, user) => {
    if (!editable(order)) return 'Bestellung ist nicht mehr änderbar.';
    const i = order.positionen.findIndex((p) => p.id === req.pos_id);
    if (i < 0) return `Position ${req.pos_id} nicht gefunden.`;
    const [gone] = order.positionen.splice(i, 1);
    store.resum(order);
    store.log(order, actor(user), 'Position gelöscht', gone.artikel);
  });

  mutation('/tracking-refresh', (_req, order, user) => {
    if (!order.tracking) return 'Keine Tracking-Nr. hinterlegt.';
    const step = DELIVERY_STEPS.indexOf(order.lieferstatus);
    order.lieferstatus = DELIVERY_STEPS[Math.min(step + 1, DELIVERY_STEPS.length - 1)];
    if (order.lieferstatus === 'Zugestellt') order.tracking_live = false;
    store.log(order, actor(user), 'Sendungsstatus', order.lieferstatus);
  });

  service.addEncryptedRoute('POST', `${BASE}/audit`, (req) => ({ eintraege: store.audit.get(req.id) ?? [] }));

  service.addEncryptedRoute('POST', `${BASE}/ad-users`, (req) => {
    const q = String(req.q ?? '').toLocaleLowerCase('de');
    return {
      users: DIRECTORY.filter((d) => q === '' || Object.values(d).some((v) => v.toLocaleLowerCase('de').includes(q))),
    };
  });

  service.addRoute('GET', `${BASE}/dokument`, ({ req, res, user }) => {
    if (!user) {
      res.writeHead(401, { 'Content-Type': 'application/json' });
      return res.end('{"error":"not signed in"}');
    }
    const query = new URL(req.url, 'https://solvarin.invalid').searchParams;
    const order = store.find(Number(query.get('id')));
    const document = order?.dokumente_vorhanden ? documentOf(order, query.get('art')) : null;
    if (!document) {
      res.writeHead(404, { 'Content-Type': 'application/json' });
      return res.end('{"error":"kein Dokument"}');
    }
    res.writeHead(200, { 'Content-Type': document.type, 'Content-Disposition': `attachment; filename="${document.name}"` });
    res.end(document.body);
  });

  service.addOrder('orders', () => store.orders);
  service.addOrder('orders_bulk', ({ count }) => {
    store.bulk(count);
    return store.orders.length;
  });
}
