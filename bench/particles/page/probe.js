// Runs the particle script on a map shaped like the traffic map and measures it at fixed
// particle counts: frame rate from requestAnimationFrame time stamps, and the script's own time
// per animation frame. Each result goes to the host as "particles_report"; "particles_done" ends.
(function () {
  "use strict";
  var TARGETS = [2000, 12000];
  var WARM_MS = 2000;
  var MEASURE_MS = 5000;
  var LINKS = 40; // the right-hand column of a mid-sized network

  var invoke = function (c, a) {
    return window.__QUORVEL__.core.invoke(c, a || {});
  };
  var raf = window.requestAnimationFrame.bind(window);
  var wait_frame = function () {
    return new Promise(function (r) {
      raf(r);
    });
  };
  var wait_ms = function (ms) {
    return new Promise(function (r) {
      setTimeout(r, ms);
    });
  };

  // Every animation frame of the particle script goes through here; while `record` is set each
  // frame adds its time stamp and the time its callback took.
  var record = null;
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      if (!record) return cb(t);
      var s = performance.now();
      cb(t);
      record.push([t, performance.now() - s]);
    });
  };

  function curve(x1, y1, x2, y2) {
    var c1 = x1 + 0.42 * (x2 - x1);
    var c2 = x1 + 0.82 * (x2 - x1);
    return "M" + x1 + "," + y1 + " C" + c1 + "," + y1 + " " + c2 + "," + y2 + " " + x2 + "," + y2;
  }

  function build_map() {
    var home = 110 + (27 * (LINKS - 1)) / 2 + 52;
    var edges = [
      ["svc:wan", curve(108, home, 307, home)],
      ["svc:office", curve(108, 58, 307, 58)],
      ["svc:mesh", "M322,72 C244,98 244," + (home - 40) + " 322," + (home - 15)],
    ];
    for (var j = 0; j < LINKS; j++) edges.push(["svc:n" + j, curve(336, home, 493, 162 + 27 * j)]);
    var height = 162 + 27 * (LINKS - 1) + 30 + 60;
    var svg = '<svg id="netzkarte" viewBox="0 0 900 ' + height + '">';
    edges.forEach(function (e) {
      svg += '<g class="kante" data-kante="' + e[0] + '"><path class="ek" d="' + e[1] + '"/></g>';
    });
    document.getElementById("holder").innerHTML = svg + "</svg>";
    return edges.map(function (e) {
      return e[0];
    });
  }

  function apply(keys, rate) {
    window.NZFX.apply({
      dienste: true,
      edges: keys.map(function (k) {
        return { key: k, rx: rate, tx: rate };
      }),
    });
  }

  // Particles drawn per frame, over `frames` frames: one moveTo per particle.
  async function count(frames) {
    var proto = CanvasRenderingContext2D.prototype;
    var move = proto.moveTo;
    var n = 0;
    proto.moveTo = function (x, y) {
      n++;
      return move.call(this, x, y);
    };
    for (var i = 0; i < frames; i++) await wait_frame();
    proto.moveTo = move;
    return n / frames;
  }

  function quantile(sorted, q) {
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  }

  async function measure(target, keys) {
    // Rates are found by trial: particles alive grow in proportion to the rate below the cap.
    var rate = 20000;
    var alive = 0;
    for (var i = 0; i < 4; i++) {
      apply(keys, rate);
      await wait_ms(WARM_MS);
      alive = await count(30);
      if (target >= 12000 || Math.abs(alive - target) < target * 0.03) break;
      rate = (rate * target) / Math.max(1, alive);
    }
    if (target >= 12000) {
      apply(keys, 1e9);
      await wait_ms(WARM_MS);
      alive = await count(30);
    }
    record = [];
    await wait_ms(MEASURE_MS);
    var frames = record;
    record = null;
    var gaps = [];
    for (var k = 1; k < frames.length; k++) gaps.push(frames[k][0] - frames[k - 1][0]);
    var script = frames.map(function (f) {
      return f[1];
    });
    gaps.sort(function (a, b) {
      return a - b;
    });
    script.sort(function (a, b) {
      return a - b;
    });
    var span = frames[frames.length - 1][0] - frames[0][0];
    var cv = document.getElementById("netzcanvas");
    return {
      target: target,
      particles: Math.round(alive),
      fps: Math.round(((frames.length - 1) * 1000 * 10) / span) / 10,
      frame_ms_median: Math.round(quantile(gaps, 0.5) * 100) / 100,
      frame_ms_p95: Math.round(quantile(gaps, 0.95) * 100) / 100,
      script_ms_median: Math.round(quantile(script, 0.5) * 100) / 100,
      script_ms_p95: Math.round(quantile(script, 0.95) * 100) / 100,
      canvas: cv.width + "x" + cv.height,
      pixel_ratio: window.devicePixelRatio || 1,
    };
  }

  window.addEventListener("DOMContentLoaded", async function () {
    var keys = build_map();
    window.NZFX.start();
    await wait_frame();
    for (var i = 0; i < TARGETS.length; i++) {
      var report = await measure(TARGETS[i], keys);
      await invoke("particles_report", { report: JSON.stringify(report) });
    }
    await invoke("particles_done");
  });
})();
