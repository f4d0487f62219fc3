// Particles on the traffic map: small streaks run along every link of the map's SVG, one streak
// per `quant` bytes, cyan for data coming in and red for data going out. A classic script loaded
// before the page module; it keeps its state in this closure and offers window.NZFX with start,
// stop and apply. Drawing is additive and grouped into 18 buckets (direction x width x opacity),
// so a frame costs at most 18 stroke calls however many particles live.
(function () {
  "use strict";

  var NZ_TEMPO = 170; // map units per second, before a particle's own speed factor
  var NZ_MAX = 12000; // most particles alive at once
  var NZ_ZIEL = 280; // the busiest link should give about this many particles per second
  var NZ_WB = [0.55, 0.95, 1.45]; // line widths, times 2 and the scale
  var NZ_AB = [0.16, 0.3, 0.5]; // opacities
  var NZ_EIMER = 18;
  var MAP_WIDTH = 900; // the map's viewBox width
  var START_TRIES = 40;

  var NZ = {
    kanten: [],
    teile: [],
    cv: null,
    ctx: null,
    t0: 0,
    skala: 1,
    lauf: false,
    quant: 1024,
    dienste: false,
  };
  // First link per key, rebuilt with `kanten`.
  var by_key = new Map();
  // The one pending animation frame of the loop (0: none), so a stop and a restart within one
  // frame never leave two chains running.
  var pending = 0;
  // Each start supersedes the retries of an earlier one.
  var start_generation = 0;

  // Segments of one frame, per bucket: x1, y1, x2, y2 in canvas pixels.
  var eimer = [];
  var eimer_len = [];
  // The canvas area (pixels) this frame's segments cover, grown by add_segment, and the area the
  // last frame drew on: the next frame clears only that, the rest being transparent still.
  // `drawn` null: not known (a new or resized canvas), so the whole canvas is cleared.
  var box = { x0: 0, y0: 0, x1: 0, y1: 0 };
  var drawn = null;
  for (var k = 0; k < NZ_EIMER; k++) {
    eimer.push(new Float64Array(256));
    eimer_len.push(0);
  }

  function fmtBytes(v) {
    var units = ["B/s", "kB/s", "MB/s", "GB/s"];
    var x = Math.max(0, v);
    var i = 0;
    while (x >= 1000 && i < units.length - 1) {
      x /= 1000;
      i++;
    }
    return (i === 0 ? x.toFixed(0) : x.toFixed(1)) + " " + units[i];
  }

  // 1-2-5 rounding.
  function nzNichtsRundung(v) {
    var e = Math.pow(10, Math.floor(Math.log10(Math.max(1, v))));
    var m = v / e;
    if (m < 1.5) return e;
    if (m < 3.5) return e * 2;
    if (m < 7.5) return e * 5;
    return e * 10;
  }

  function counted(key) {
    return key !== "wan" && key !== "lan" && key.indexOf("svc:") !== 0;
  }

  function nzQuantum() {
    var max = 0;
    for (var i = 0; i < NZ.kanten.length; i++) {
      var e = NZ.kanten[i];
      if (counted(e.key) && e.rx + e.tx > max) max = e.rx + e.tx;
    }
    if (!(max >= 1)) return NZ.quant;
    return Math.min(1048576, Math.max(16, nzNichtsRundung(max / NZ_ZIEL)));
  }

  function nzStaerke(b) {
    if (!(b >= 1)) return 1;
    return Math.min(11, 1 + 1.6 * Math.log10(Math.max(1, b)));
  }

  function layout_size(el) {
    var r = el.getBoundingClientRect();
    return { w: r.width, h: r.height };
  }

  function nzGroesse() {
    if (!NZ.cv) return;
    var size = layout_size(NZ.cv);
    if (size.w === 0) return;
    var dpr = window.devicePixelRatio || 1;
    NZ.cv.width = Math.round(size.w * dpr);
    NZ.cv.height = Math.round(size.h * dpr);
    NZ.skala = (size.w / MAP_WIDTH) * dpr;
    drawn = null;
  }

  function sample(pf) {
    var len = 0;
    try {
      len = pf.getTotalLength();
    } catch (_) {
      len = 0;
    }
    if (!(len >= 0)) len = 0;
    var n = Math.max(2, Math.round(len / 8));
    var pts = new Float64Array(2 * (n + 1));
    for (var i = 0; i <= n; i++) {
      var p;
      try {
        p = pf.getPointAtLength((len * i) / n);
      } catch (_) {
        p = { x: 0, y: 0 };
      }
      pts[2 * i] = p.x;
      pts[2 * i + 1] = p.y;
    }
    return { pts: pts, len: len };
  }

  function nzAufbau() {
    var svg = document.getElementById("netzkarte");
    var cv = document.getElementById("netzcanvas");
    if (!svg || !cv) return false;
    NZ.cv = cv;
    NZ.ctx = cv.getContext ? cv.getContext("2d") : null;
    NZ.teile = [];
    NZ.kanten = [];
    by_key = new Map();
    var paths = svg.querySelectorAll(".kante > .ek");
    for (var i = 0; i < paths.length; i++) {
      var pf = paths[i];
      var s = sample(pf);
      var e = {
        key: pf.parentNode.getAttribute("data-kante") || "",
        pf: pf,
        pts: s.pts,
        len: s.len,
        rx: 0,
        tx: 0,
        acc: { dn: 0, up: 0 },
      };
      NZ.kanten.push(e);
      if (!by_key.has(e.key)) by_key.set(e.key, e);
    }
    nzGroesse();
    return NZ.kanten.length > 0;
  }

  // nzPunkt writes here instead of answering an object: it runs twice per particle and frame.
  var px = 0;
  var py = 0;
  var pdx = 0;
  var pdy = 0;

  function nzPunkt(e, u) {
    var pts = e.pts;
    var m = pts.length / 2 - 1;
    var f = Math.min(m, Math.max(0, u * m));
    var i = Math.floor(f);
    var t = f - i;
    var j = Math.min(i + 1, m);
    var x0 = pts[2 * i];
    var y0 = pts[2 * i + 1];
    var dx = pts[2 * j] - x0;
    var dy = pts[2 * j + 1] - y0;
    px = x0 + dx * t;
    py = y0 + dy * t;
    var l = Math.sqrt(dx * dx + dy * dy) || 1;
    pdx = dx / l;
    pdy = dy / l;
  }

  function request_frame() {
    if (!pending) pending = window.requestAnimationFrame(nzFrame);
  }

  function ensureLauf(neuAufbau) {
    var cv = document.getElementById("netzcanvas");
    var svg = document.getElementById("netzkarte");
    if (!cv || !svg || !cv.isConnected) return false;
    if (layout_size(cv).w < 1) return false;
    if (neuAufbau || NZ.cv !== cv || NZ.kanten.length === 0) {
      if (!nzAufbau()) return false;
    }
    if (!NZ.lauf) {
      NZ.lauf = true;
      NZ.t0 = 0;
      request_frame();
    }
    return true;
  }

  function new_particle(e, d) {
    return {
      e: e,
      d: d,
      u: d === "dn" ? 0 : 1,
      v: 0.82 + Math.random() * 0.42,
      off: (Math.random() + Math.random() - 1) * 3.4,
      wi: Math.floor(Math.random() * 3),
      ai: Math.floor(Math.random() * 3),
    };
  }

  // Adds what the link owes in this frame and spawns the whole particles of it. Only whole
  // particles are counted, and never more than there is room for: a huge rate costs no more
  // than the room left, and what does not fit is dropped, not saved.
  function spawn(e, d, rate, dt) {
    var owed = e.acc[d] + (Math.max(0, rate) / NZ.quant) * dt;
    if (owed !== owed) owed = 0; // an endless rate in a frame of no time
    if (owed < 1) {
      e.acc[d] = owed;
      return;
    }
    var whole = Math.floor(owed);
    e.acc[d] = whole === Infinity ? 0 : owed - whole;
    var room = NZ_MAX - NZ.teile.length;
    var n = Math.min(whole, room);
    for (var i = 0; i < n; i++) NZ.teile.push(new_particle(e, d));
  }

  function add_segment(b, x1, y1, x2, y2) {
    var buf = eimer[b];
    var n = eimer_len[b];
    if (n + 4 > buf.length) {
      var bigger = new Float64Array(buf.length * 2);
      bigger.set(buf);
      eimer[b] = buf = bigger;
    }
    if (x1 < box.x0) box.x0 = x1;
    if (x1 > box.x1) box.x1 = x1;
    if (x2 < box.x0) box.x0 = x2;
    if (x2 > box.x1) box.x1 = x2;
    if (y1 < box.y0) box.y0 = y1;
    if (y1 > box.y1) box.y1 = y1;
    if (y2 < box.y0) box.y0 = y2;
    if (y2 > box.y1) box.y1 = y2;
    buf[n] = x1;
    buf[n + 1] = y1;
    buf[n + 2] = x2;
    buf[n + 3] = y2;
    eimer_len[b] = n + 4;
  }

  function nzFrame(t) {
    pending = 0;
    if (!NZ.lauf) return;
    if (!NZ.cv || !NZ.cv.isConnected) {
      // The map was rebuilt: read the new one, if it is there yet.
      NZ.lauf = false;
      NZ.teile = [];
      ensureLauf(true);
      return;
    }
    var dt = NZ.t0 ? Math.max(0, Math.min(0.1, (t - NZ.t0) / 1000)) : 0;
    NZ.t0 = t;
    var ctx = NZ.ctx;
    if (!ctx) {
      request_frame();
      return;
    }
    var cv = NZ.cv;
    if (drawn === null) ctx.clearRect(0, 0, cv.width, cv.height);
    else if (drawn.w > 0) ctx.clearRect(drawn.x, drawn.y, drawn.w, drawn.h);
    box.x0 = box.y0 = Infinity;
    box.x1 = box.y1 = -Infinity;

    var kanten = NZ.kanten;
    for (var i = 0; i < kanten.length; i++) {
      var e = kanten[i];
      if (!NZ.dienste && e.key.indexOf("svc:") === 0) continue;
      spawn(e, "dn", e.rx, dt);
      spawn(e, "up", e.tx, dt);
    }

    ctx.globalCompositeOperation = "lighter";
    // Flat ends: a streak is only a few pixels long, and round (or square) ends cost the
    // rasterizer nearly twice the time per frame for a difference hardly seen.
    ctx.lineCap = "butt";
    for (var b = 0; b < NZ_EIMER; b++) eimer_len[b] = 0;

    var teile = NZ.teile;
    var skala = NZ.skala;
    var kept = 0;
    for (var p = 0; p < teile.length; p++) {
      var q = teile[p];
      var step = (NZ_TEMPO * q.v * dt) / Math.max(1, q.e.len);
      var alt = q.u;
      q.u = q.d === "dn" ? alt + step : alt - step;
      if (q.u < 0 || q.u > 1) continue;
      teile[kept++] = q;
      nzPunkt(q.e, alt);
      var ax = px;
      var ay = py;
      nzPunkt(q.e, q.u);
      var ox = -pdy * q.off;
      var oy = pdx * q.off;
      var ai = q.ai;
      if ((q.u < 0.06 || q.u > 0.94) && ai > 0) ai--;
      var bucket = (q.d === "dn" ? 0 : 9) + 3 * q.wi + ai;
      add_segment(bucket, (ax + ox) * skala, (ay + oy) * skala, (px + ox) * skala, (py + oy) * skala);
    }
    teile.length = kept;

    for (var k = 0; k < NZ_EIMER; k++) {
      var n = eimer_len[k];
      if (n === 0) continue;
      var r = k % 9;
      var alpha = NZ_AB[r % 3];
      ctx.lineWidth = NZ_WB[Math.floor(r / 3)] * 2 * skala;
      ctx.strokeStyle = (k < 9 ? "rgba(125,211,252," : "rgba(248,113,113,") + alpha + ")";
      var buf = eimer[k];
      ctx.beginPath();
      for (var s = 0; s < n; s += 4) {
        ctx.moveTo(buf[s], buf[s + 1]);
        ctx.lineTo(buf[s + 2], buf[s + 3]);
      }
      ctx.stroke();
    }
    ctx.globalCompositeOperation = "source-over";
    // Around every segment: half the widest line, and a pixel or two of antialiasing.
    var pad = NZ_WB[2] * skala + 2;
    var x0 = Math.floor(box.x0 - pad);
    var y0 = Math.floor(box.y0 - pad);
    drawn = box.x0 > box.x1 ? { x: 0, y: 0, w: 0, h: 0 } : { x: x0, y: y0, w: Math.ceil(box.x1 + pad) - x0, h: Math.ceil(box.y1 + pad) - y0 };
    request_frame();
  }

  // The first element of `selector` per value of `attr`, in document order.
  function first_by(selector, attr) {
    var found = new Map();
    var all = document.querySelectorAll(selector);
    for (var i = 0; i < all.length; i++) {
      var v = all[i].getAttribute(attr);
      if (!found.has(v)) found.set(v, all[i]);
    }
    return found;
  }

  function shows_rate(key) {
    if (key.indexOf("mod:") === 0) return false;
    return (
      key.indexOf(".", 1) > 0 ||
      key === "wan" ||
      key === "rt" ||
      key.indexOf("ct:") === 0 ||
      key.indexOf("tun:") === 0 ||
      key.indexOf("svc:") === 0
    );
  }

  function nzKante(key, rx, tx, groups, nodes) {
    var e = by_key.get(key);
    var g = groups.get(key);
    if (g) {
      var path = g.querySelector(".ek");
      if (path) path.style.setProperty("--w", nzStaerke(rx + tx).toFixed(1) + "px");
    }
    if (e) {
      e.rx = rx;
      e.tx = tx;
    }
    var node = nodes.get(key);
    if (node && shows_rate(key)) {
      var text = node.querySelector("text.kn-w") || node.querySelector("text.kr-w");
      if (text) text.textContent = rx + tx < 1 ? "—" : fmtBytes(rx + tx);
    }
  }

  function nzMassstab() {
    NZ.quant = nzQuantum();
    var el = document.getElementById("nz-quant");
    if (el) el.textContent = fmtBytes(NZ.quant).replace("/s", "");
  }

  function rate(v) {
    var n = Number(v);
    return n === n ? n : 0;
  }

  function start() {
    var generation = ++start_generation;
    var tries = 0;
    (function attempt() {
      if (generation !== start_generation) return;
      tries++;
      if (ensureLauf(true) || tries >= START_TRIES) return;
      window.requestAnimationFrame(attempt);
    })();
  }

  function stop() {
    NZ.lauf = false;
    NZ.teile = [];
    if (pending) {
      window.cancelAnimationFrame(pending);
      pending = 0;
    }
    if (NZ.cv && NZ.ctx) NZ.ctx.clearRect(0, 0, NZ.cv.width, NZ.cv.height);
  }

  function apply(payload) {
    if (!payload || !payload.edges) return;
    NZ.dienste = !!payload.dienste;
    var edges = payload.edges;
    if (edges.length > 0) {
      var groups = first_by(".kante[data-kante]", "data-kante");
      var nodes = first_by("[data-knoten]", "data-knoten");
      for (var i = 0; i < edges.length; i++) {
        var edge = edges[i];
        if (!edge || typeof edge !== "object") continue;
        nzKante(String(edge.key), rate(edge.rx), rate(edge.tx), groups, nodes);
      }
    }
    nzMassstab();
    ensureLauf(false);
  }

  window.addEventListener("resize", nzGroesse);
  window.NZFX = { start: start, stop: stop, apply: apply };
})();
