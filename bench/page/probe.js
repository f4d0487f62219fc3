// Put into the benchmark's copy of the start page. Signs in through the login card, then times
// how long the page takes for each heavy frame the host emits: from the first "netz:state"
// listener (registered before the page's) to the last one (registered after it), which forces
// style and layout. Reports the times per view through "bench_report".
(() => {
  const host = window.__QUORVEL__;
  const FRAMES = 60;
  const WARM_UP = 10;
  // Each view as the buttons that open it: tab bar, sub-tab bar, third bar.
  const VIEWS = [
    ["Übersicht"],
    ["Netzwerk", "Auswertung"],
    ["Netzwerk", "DNS", "Status"],
    ["Netzwerk", "DNS", "Zonen"],
    ["Netzwerk", "DNS", "Blockliste"],
    ["Netzwerk", "DHCP", "Clients"],
    ["Netzwerk", "DHCP", "Vergabe"],
    ["Netzwerk", "VPN", "Tunnel"],
    ["Netzwerk", "VPN", "Weiterleitung"],
    ["Netzwerk", "Flow Chart"],
    ["Hosting", "Übersicht"],
    ["Hosting", "Docker"],
    ["Shop", "Bestellungen"],
    ["Shop", "Produkte"],
    ["Shop", "Erfassung"],
    ["Shop", "DATEV"],
    ["Tasks"],
    ["Userverwaltung", "Benutzer"],
    ["Userverwaltung", "Gruppen"],
    ["System", "Module"],
    ["System", "Dienst"],
    ["System", "Protokoll"],
  ];
  const BARS = ["nav.tabs", "nav.sub-tabs", "nav.sub2-tabs"];
  let started = 0;
  let done = null;
  host.event.listen("netz:state", () => {
    started = performance.now();
  });
  const until = (test) =>
    new Promise((resolve) => {
      const poll = () => (test() ? resolve(test()) : setTimeout(poll, 20));
      poll();
    });
  const next_paint = () => new Promise((r) => requestAnimationFrame(() => r()));
  const button = (bar, text) => {
    const found = [...document.querySelectorAll(`${bar} button`)].find((b) => b.textContent.trim() === text);
    if (!found) throw new Error(`no button "${text}" in ${bar}`);
    return found;
  };

  const run = async () => {
    const form = await until(() => document.querySelector("form.login"));
    for (const [input, value] of [[form.querySelectorAll("input")[0], "bench"], [form.querySelectorAll("input")[1], "bench"]]) {
      input.value = value;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
    form.querySelector("button").click();
    await until(() => document.querySelector(".shell"));
    await host.event.listen("netz:state", () => {
      void document.body.offsetHeight;
      done?.(performance.now() - started);
    });
    let n = 0;
    const frame = () =>
      new Promise((resolve) => {
        done = resolve;
        host.core.invoke("bench_frame", { n: n++ });
      });
    const report = {};
    for (const path of VIEWS) {
      path.forEach((label, level) => button(BARS[level], label).click());
      const times = [];
      for (let i = 0; i < WARM_UP + FRAMES; i++) {
        const ms = await frame();
        if (i >= WARM_UP) times.push(ms);
        await next_paint();
      }
      report[path.join(" · ")] = times;
    }
    return report;
  };
  // A probe that cannot go on says why, rather than leaving the window waiting for the time-out.
  addEventListener("load", () =>
    run().then(
      (report) => host.core.invoke("bench_report", { report: JSON.stringify(report) }),
      (thrown) => host.core.invoke("bench_report", { report: JSON.stringify({ error: String(thrown) }) }),
    ),
  );
})();
