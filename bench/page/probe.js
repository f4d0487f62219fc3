// Put into the benchmark's copy of the start page. Signs in through the login card, then times
// how long the page takes for each heavy frame the host emits: from the first "netz:state"
// listener (registered before the page's) to the last one (registered after it), which forces
// style and layout. Reports the times per view through "bench_report".
(() => {
  const host = window.__QUORVEL__;
  const FRAMES = 60;
  const WARM_UP = 10;
  const VIEWS = [["Übersicht"], ["Netzwerk"], ["Netzwerk", "DHCP"], ["Hosting", "Docker"], ["Shop"], ["Userverwaltung"]];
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
  const button = (text) =>
    [...document.querySelectorAll("nav button")].find((b) => b.textContent.trim() === text);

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
      for (const label of path) button(label).click();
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
