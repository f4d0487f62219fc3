// The monthly expense reports ("Auslagen") of the simulated accounting service: an in-memory store
// per user, seeded on first use with a year of submitted months and an open September 2026 with
// receipts, and the routes below /api/auslagen/ as the real service answers them.
//
// Sealed routes (POST, envelope): historie, open, kopf, beleg/kontierung, submit.
// Plain routes (session cookie alone): POST belege/upload (multipart), DELETE beleg/{id},
// GET beleg/{id}/download, GET submitted/{jahr}/{monat}/{zip|xlsx}.
//
// Fault switches (see main.mjs for the common ones: status, body, headers, cut_body, ...):
//   submit_refused: {status, message, offen}   the submission answers this outcome and locks nothing
//
// Orders: {"op":"expenses","username":"anna"}   the user's months and receipts, each receipt with
//                                                the size and SHA-256 of its stored bytes
import { createHash } from 'node:crypto';
import { crc32 } from 'node:zlib';

const EMPFAENGER = 'Finanzbuchhaltung <finanzbuchhaltung@veltrano.example>';

const emptyBooking = () => ({ belegdatum: '', lieferant: '', bezeichnung: '', betrag_brutto: 0, sonstiges: 0 });

const bookingComplete = (k) =>
  k.belegdatum !== '' && k.lieferant !== '' && k.bezeichnung !== '' && k.betrag_brutto > 0;

const round2 = (x) => Math.round(x * 100) / 100;

const text = (res, status, body) => {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(body);
};

const sendJson = (res, status, value) => {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(value));
};

// A small but well-formed PDF page naming the receipt, so that a saved receipt opens.
function receiptPdf(title, lines) {
  const esc = (s) => s.replace(/[\\()]/g, (c) => `\\${c}`);
  const content = [`BT /F1 14 Tf 56 780 Td (${esc(title)}) Tj ET`,
    ...lines.map((l, i) => `BT /F1 11 Tf 56 ${750 - 16 * i} Td (${esc(l)}) Tj ET`)].join('\n');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${Buffer.byteLength(content, 'latin1')} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ];
  let out = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((o, i) => {
    offsets.push(Buffer.byteLength(out, 'latin1'));
    out += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const o of offsets) out += `${String(o).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

// A ZIP archive (stored, no compression) of [name, bytes] pairs.
export function zipArchive(files) {
  const locals = [];
  const central = [];
  let offset = 0;
  for (const [name, data] of files) {
    const nameBytes = Buffer.from(name, 'utf8');
    const crc = crc32(data) >>> 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6); // UTF-8 names
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    locals.push(local, nameBytes, data);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 4);
    entry.writeUInt16LE(20, 6);
    entry.writeUInt16LE(0x0800, 8);
    entry.writeUInt32LE(crc, 16);
    entry.writeUInt32LE(data.length, 20);
    entry.writeUInt32LE(data.length, 24);
    entry.writeUInt16LE(nameBytes.length, 28);
    entry.writeUInt32LE(offset, 42);
    central.push(entry, nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const centralBytes = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(centralBytes.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, centralBytes, end]);
}

const xml = (s) => String(s).replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);

// The booking sheet of a month as a one-sheet workbook.
function bookingWorkbook(month, receipts) {
  const rows = [['Beleg', 'Datum', 'Lieferant', 'Beschreibung', 'Sonstiges', 'Betrag']];
  for (const b of receipts) {
    const k = b.kontierung;
    rows.push([b.beleg_ref, k.belegdatum, k.lieferant, k.bezeichnung, k.sonstiges, k.betrag_brutto]);
  }
  const cell = (v, r, c) => {
    const ref = `${String.fromCharCode(65 + c)}${r + 1}`;
    return typeof v === 'number' ? `<c r="${ref}"><v>${v}</v></c>`
      : `<c r="${ref}" t="inlineStr"><is><t>${xml(v)}</t></is></c>`;
  };
  const sheet = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
    + rows.map((row, r) => `<row r="${r + 1}">${row.map((v, c) => cell(v, r, c)).join('')}</row>`).join('')
    + '</sheetData></worksheet>';
  return zipArchive([
    ['[Content_Types].xml', Buffer.from('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      + '<Default Extension="xml" ContentType="application/xml"/>'
      + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      + '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
      + '</Types>')],
    ['_rels/.rels', Buffer.from('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
      + '</Relationships>')],
    ['xl/workbook.xml', Buffer.from('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      + 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
      + `<sheets><sheet name="Kontierung ${xml(month.monat)}-${month.jahr}" sheetId="1" r:id="rId1"/></sheets></workbook>`)],
    ['xl/_rels/workbook.xml.rels', Buffer.from('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
      + '</Relationships>')],
    ['xl/worksheets/sheet1.xml', Buffer.from(sheet)],
  ]);
}

// multipart/form-data as a browser or libcurl writes it: the parts in order, each with its raw
// header text, its name, file name and content type as written, and its bytes.
export function parseMultipart(contentType, body) {
  const m = /boundary=(?:"([^"]+)"|([^;\s]+))/i.exec(contentType ?? '');
  if (!m) return null;
  const delimiter = Buffer.from(`--${m[1] ?? m[2]}`);
  const parts = [];
  let at = body.indexOf(delimiter);
  if (at < 0) return null;
  for (;;) {
    at += delimiter.length;
    if (body.subarray(at, at + 2).toString() === '--') return parts;
    at += 2; // CRLF
    const headEnd = body.indexOf('\r\n\r\n', at);
    if (headEnd < 0) return null;
    const headers = body.subarray(at, headEnd).toString('utf8');
    const next = body.indexOf(Buffer.concat([Buffer.from('\r\n'), delimiter]), headEnd + 4);
    if (next < 0) return null;
    const data = body.subarray(headEnd + 4, next);
    const disposition = /^content-disposition:(.*)$/im.exec(headers)?.[1] ?? '';
    const type = /^content-type:\s*(.*)$/im.exec(headers)?.[1] ?? null;
    parts.push({
      headers,
      name: /\bname="([^"]*)"/.exec(disposition)?.[1] ?? null,
      filename: /\bfilename="([^"]*)"/.exec(disposition)?.[1] ?? null,
      content_type: type,
      data,
    });
    at = next + 2;
  }
}

// One user's months and receipts.
class ExpenseBook {
  constructor(user, ids) {
    this.user = user;
    this.ids = ids;
    this.months = new Map(); // "jahr-monat" -> month
    this.receipts = new Map(); // id -> receipt
    this.seed();
  }

  key(jahr, monat) { return `${jahr}-${monat}`; }

  month(jahr, monat, create) {
    const key = this.key(jahr, monat);
    let m = this.months.get(key);
    if (!m && create) {
      m = {
        jahr, monat, draft_id: this.ids.nextDraft++, status: 'entwurf', auslagen_nummer: null,
        abteilung: 'IT-Infrastruktur', position: 'Systemadministration', receipts: [],
        updated_at: new Date().toISOString().slice(0, 19).replace('T', ' '),
      };
      this.months.set(key, m);
    }
    return m ?? null;
  }

  addReceipt(m, filename, contentType, data, booking) {
    const id = this.ids.nextReceipt++;
    const receipt = {
      id, month: m, beleg_ref: `B-${m.jahr}${m.monat}-${String(m.receipts.length + 1).padStart(3, '0')}`,
      filename, content_type: contentType, data, kontierung: booking ?? emptyBooking(),
    };
    receipt.kontiert = bookingComplete(receipt.kontierung);
    m.receipts.push(receipt);
    this.receipts.set(id, receipt);
    return receipt;
  }

  total(m) { return round2(m.receipts.reduce((s, r) => s + r.kontierung.betrag_brutto + r.kontierung.sonstiges, 0)); }

  lock(m) {
    m.status = 'gesendet';
    m.auslagen_nummer = `AL-${m.jahr}-${m.monat}-${String(this.ids.nextNumber++).padStart(4, '0')}`;
  }

  // Eleven submitted months and an open September 2026, with the receipts one member of staff
  // collects: train tickets, hotels, taxis, parking, the odd purchase for the office.
  seed() {
    const trips = [
      ['2025', '10', [['2025-10-07', 'Deutsche Bahn', 'ICE Köln–Berlin, Kundentermin', 129.9, 0],
        ['2025-10-07', 'Hotel am Gendarmenmarkt', 'Übernachtung Berlin', 148, 4.5]]],
      ['2025', '11', [['2025-11-12', 'Taxi Zentrale Köln', 'Fahrt zum Rechenzentrum', 38.4, 0],
        ['2025-11-20', 'Conrad Electronic', 'Patchkabel und Adapter', 64.17, 0]]],
      ['2025', '12', [['2025-12-03', 'Deutsche Bahn', 'RE Köln–Düsseldorf', 23.8, 0]]],
      ['2026', '01', [['2026-01-14', 'Lufthansa', 'Flug CGN–MUC, Messe', 212.33, 0],
        ['2026-01-14', 'Motel One München', 'Übernachtung Messe', 109, 0],
        ['2026-01-15', 'MVG', 'Tageskarte München', 9.2, 0]]],
      ['2026', '02', [['2026-02-09', 'Parkhaus Dom', 'Parken Kundentermin', 18, 0]]],
      ['2026', '03', [['2026-03-18', 'Deutsche Bahn', 'ICE Köln–Frankfurt, Schulung', 89.9, 0],
        ['2026-03-18', 'Restaurant Margarete', 'Bewirtung Schulungsteilnehmer', 86.5, 8.5]]],
      ['2026', '04', [['2026-04-22', 'Thalia', 'Fachbuch Netzwerksicherheit', 49.99, 0]]],
      ['2026', '05', [['2026-05-06', 'Taxi Zentrale Köln', 'Fahrt Flughafen', 42.1, 0],
        ['2026-05-06', 'Eurowings', 'Flug CGN–HAM, Wartungseinsatz', 156.48, 0],
        ['2026-05-07', 'Hotel Atlantic', 'Übernachtung Hamburg', 171, 0]]],
      ['2026', '06', [['2026-06-11', 'Deutsche Bahn', 'BahnCard 25, 2. Klasse', 62.9, 0]]],
      ['2026', '07', [['2026-07-02', 'Parkhaus Dom', 'Parken Wartungsfenster', 24, 0],
        ['2026-07-15', 'Reichelt Elektronik', 'USB-Seriell-Adapter', 17.85, 4.95]]],
      ['2026', '08', [['2026-08-27', 'Deutsche Bahn', 'ICE Köln–Stuttgart, Audit', 119.9, 0]]],
    ];
    for (const [jahr, monat, bookings] of trips) {
      const m = this.month(Number(jahr), monat, true);
      for (const [belegdatum, lieferant, bezeichnung, betrag_brutto, sonstiges] of bookings) {
        const slug = lieferant.toLowerCase().replace(/[^a-z0-9]+/g, '-');
        this.addReceipt(m, `${belegdatum}_${slug}.pdf`, 'application/pdf',
          receiptPdf(lieferant, [bezeichnung, `Datum ${belegdatum}`, `Betrag ${betrag_brutto.toFixed(2)} EUR`]),
          { belegdatum, lieferant, bezeichnung, betrag_brutto, sonstiges });
      }
      this.lock(m);
      const last = new Date(Date.UTC(Number(jahr), Number(monat), 2, 9, 14));
      m.updated_at = last.toISOString().slice(0, 19).replace('T', ' ');
    }
    const open = this.month(2026, '09', true);
    open.updated_at = '2026-09-16 17:42:08';
    this.addReceipt(open, '2026-09-03_deutsche-bahn.pdf', 'application/pdf',
      receiptPdf('Deutsche Bahn', ['ICE Köln–Berlin, Projekt Netzumbau', 'Datum 2026-09-03']),
      { belegdatum: '2026-09-03', lieferant: 'Deutsche Bahn', bezeichnung: 'ICE Köln–Berlin, Projekt Netzumbau',
        betrag_brutto: 139.9, sonstiges: 0 });
    this.addReceipt(open, '2026-09-04_hotel-adlon.pdf', 'application/pdf',
      receiptPdf('Hotel Adlon Berlin', ['Übernachtung 03.–04.09.2026']),
      { belegdatum: '2026-09-04', lieferant: 'Hotel Adlon Berlin', bezeichnung: 'Übernachtung Projekt Netzumbau',
        betrag_brutto: 189, sonstiges: 6.5 });
    this.addReceipt(open, 'Quittung_Taxi.jpg', 'image/jpeg', Buffer.from([0xff, 0xd8, 0xff, 0xd9]));
  }

  history() {
    return [...this.months.values()]
      .sort((a, b) => b.jahr - a.jahr || (b.monat < a.monat ? -1 : b.monat > a.monat ? 1 : 0))
      .map((m) => ({
        jahr: m.jahr, monat: m.monat, status: m.status, auslagen_nummer: m.auslagen_nummer,
        beleg_count: m.receipts.length, summe_euro: this.total(m), updated_at: m.updated_at,
      }));
  }

  open(m) {
    return {
      draft_id: m.draft_id, locked: m.status === 'gesendet', auslagen_nummer: m.auslagen_nummer,
      belege: m.receipts.map((r) => ({
        id: r.id, beleg_ref: r.beleg_ref, filename: r.filename, content_type: r.content_type,
        kontierung: r.kontierung, kontiert: r.kontiert,
      })),
      summe_euro: this.total(m), empfaenger: EMPFAENGER, abteilung: m.abteilung, position: m.position,
    };
  }

  touch(m) { m.updated_at = new Date().toISOString().slice(0, 19).replace('T', ' '); }

  snapshot() {
    return [...this.months.values()].map((m) => ({
      jahr: m.jahr, monat: m.monat, status: m.status, auslagen_nummer: m.auslagen_nummer,
      abteilung: m.abteilung, position: m.position,
      belege: m.receipts.map((r) => ({
        id: r.id, beleg_ref: r.beleg_ref, filename: r.filename, content_type: r.content_type,
        kontierung: r.kontierung, kontiert: r.kontiert, size: r.data.length,
        sha256: createHash('sha256').update(r.data).digest('hex'),
      })),
    }));
  }
}

const isYear = (v) => Number.isInteger(v) && v >= 0 && v <= 4294967295;

export function register(service) {
  const ids = { nextDraft: 501, nextReceipt: 1001, nextNumber: 137 };
  const books = new Map();
  const book = (user) => {
    if (!books.has(user)) books.set(user, new ExpenseBook(user, ids));
    return books.get(user);
  };

  service.addOrder('expenses', (order) => book(order.username).snapshot());

  service.addEncryptedRoute('POST', '/api/auslagen/historie', (_value, { user }) => ({ entries: book(user).history() }));

  service.addEncryptedRoute('POST', '/api/auslagen/open', (value, { user }) => {
    if (!isYear(value.jahr) || typeof value.monat !== 'string') return { error: 'jahr und monat erwartet' };
    return book(user).open(book(user).month(value.jahr, value.monat, true));
  });

  service.addEncryptedRoute('POST', '/api/auslagen/kopf', (value, { user }) => {
    const m = book(user).month(value.jahr, value.monat, true);
    if (m.status === 'gesendet') return { ok: false, error: 'Abrechnung ist gesperrt' };
    m.abteilung = String(value.abteilung ?? '');
    m.position = String(value.position ?? '');
    book(user).touch(m);
    return { ok: true };
  });

  service.addEncryptedRoute('POST', '/api/auslagen/beleg/kontierung', (value, { user }) => {
    const r = book(user).receipts.get(value.beleg_id);
    if (!r) return { ok: false, error: 'Beleg nicht gefunden' };
    if (r.month.status === 'gesendet') return { ok: false, error: 'Abrechnung ist gesperrt' };
    const k = value.kontierung ?? {};
    r.kontierung = {
      belegdatum: String(k.belegdatum ?? ''), lieferant: String(k.lieferant ?? ''),
      bezeichnung: String(k.bezeichnung ?? ''), betrag_brutto: Number(k.betrag_brutto) || 0,
      sonstiges: Number(k.sonstiges) || 0,
    };
    r.kontiert = bookingComplete(r.kontierung);
    book(user).touch(r.month);
    return { ok: true, kontiert: r.kontiert };
  });

  service.addEncryptedRoute('POST', '/api/auslagen/submit', (value, { user, fault }) => {
    if (fault?.submit_refused) return fault.submit_refused;
    const b = book(user);
    const m = b.month(value.jahr, value.monat, false);
    if (!m) return { status: 'not_found', message: 'Keine Abrechnung für diesen Monat' };
    if (m.status === 'gesendet') {
      return { status: 'already_submitted', auslagen_nummer: m.auslagen_nummer, empfaenger: EMPFAENGER };
    }
    if (m.receipts.length === 0) return { status: 'incomplete', message: 'Keine Belege vorhanden', offen: [] };
    const open = m.receipts.filter((r) => !r.kontiert).map((r) => `${r.beleg_ref} (${r.filename})`);
    if (open.length > 0) return { status: 'incomplete', message: 'Belege unvollständig kontiert', offen: open };
    b.lock(m);
    b.touch(m);
    return {
      status: 'ok', auslagen_nummer: m.auslagen_nummer, empfaenger: EMPFAENGER,
      summe_euro: b.total(m), beleg_count: m.receipts.length,
    };
  });

  service.addRoute('POST', '/api/auslagen/belege/upload', ({ req, res, body, entry, user }) => {
    const parts = parseMultipart(req.headers['content-type'], body);
    if (parts) {
      entry.parts = parts.map((p) => ({
        headers: p.headers, name: p.name, filename: p.filename, content_type: p.content_type,
        size: p.data.length, text: p.filename === null ? p.data.toString('utf8') : null,
      }));
    }
    if (!user) return sendJson(res, 401, { error: 'not signed in' });
    if (!parts) return text(res, 400, 'Kein multipart/form-data');
    const field = (name) => parts.find((p) => p.name === name);
    const file = field('file');
    const jahr = Number(field('jahr')?.data.toString());
    const monat = field('monat')?.data.toString();
    if (!file || !isYear(jahr) || !monat) return text(res, 400, 'file, jahr und monat erwartet');
    const b = book(user);
    const m = b.month(jahr, monat, true);
    if (m.status === 'gesendet') return text(res, 409, 'Abrechnung ist gesperrt');
    const receipt = b.addReceipt(m, file.filename ?? '', file.content_type ?? '', Buffer.from(file.data));
    b.touch(m);
    return sendJson(res, 201, { beleg_id: receipt.id, beleg_ref: receipt.beleg_ref });
  });

  // DELETE /api/auslagen/beleg/{id}
  service.addRoute('DELETE', '/api/auslagen/beleg/', ({ req, res, user }) => {
    if (!user) return sendJson(res, 401, { error: 'not signed in' });
    const segments = req.url.split('?')[0].split('/');
    const b = book(user);
    const r = segments.length === 5 ? b.receipts.get(Number(segments[4])) : undefined;
    if (!r) return text(res, 404, 'Beleg nicht gefunden');
    if (r.month.status === 'gesendet') return text(res, 409, 'Abrechnung ist gesperrt');
    r.month.receipts = r.month.receipts.filter((x) => x !== r);
    b.receipts.delete(r.id);
    b.touch(r.month);
    res.writeHead(204);
    return res.end();
  });

  // GET /api/auslagen/beleg/{id}/download
  service.addRoute('GET', '/api/auslagen/beleg/', ({ req, res, user }) => {
    if (!user) return sendJson(res, 401, { error: 'not signed in' });
    const segments = req.url.split('?')[0].split('/');
    const r = segments.length === 6 && segments[5] === 'download' ? book(user).receipts.get(Number(segments[4])) : null;
    if (!r) return text(res, 404, 'Beleg nicht gefunden');
    res.writeHead(200, {
      'Content-Type': r.content_type || 'application/octet-stream',
      'Content-Disposition': `attachment; filename="${r.filename.replace(/["\\\r\n]/g, '_')}"`,
    });
    return res.end(r.data);
  });

  // GET /api/auslagen/submitted/{jahr}/{monat}/{fmt}
  service.addRoute('GET', '/api/auslagen/submitted/', ({ req, res, user }) => {
    if (!user) return sendJson(res, 401, { error: 'not signed in' });
    const segments = req.url.split('?')[0].split('/');
    if (segments.length !== 7) return text(res, 404, 'Unbekannter Pfad');
    let monat;
    let fmt;
    try {
      monat = decodeURIComponent(segments[5]);
      fmt = decodeURIComponent(segments[6]);
    } catch {
      return text(res, 400, 'Pfad nicht lesbar');
    }
    const m = book(user).month(Number(segments[4]), monat, false);
    if (!m || m.status !== 'gesendet') return text(res, 404, 'Keine eingereichte Abrechnung');
    const base = `Auslagen_${m.jahr}-${m.monat}_${m.auslagen_nummer}`;
    if (fmt === 'zip') {
      res.writeHead(200, { 'Content-Type': 'application/zip', 'Content-Disposition': `attachment; filename="${base}.zip"` });
      return res.end(zipArchive(m.receipts.map((r) => [`${r.beleg_ref}_${r.filename}`, r.data])));
    }
    if (fmt === 'xlsx') {
      res.writeHead(200, {
        'Content-Type': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
        'Content-Disposition': `attachment; filename="${base}.xlsx"`,
      });
      return res.end(bookingWorkbook(m, m.receipts));
    }
    return text(res, 404, `Format ${fmt} nicht verfügbar`);
  });
}
