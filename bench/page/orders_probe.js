// Put into the orders benchmark's copy of the start page. Signs in, opens the orders tab, then
// reloads the list again and again: each time from the click on "↻ Aktualisieren" (the host answers
// "bestellungen_list" with 500 orders at once, so this is the shell's delivery of the answer and
// the page's work) to the 500 new rows in the document (built: answer delivered, read, rows made),
// their style resolved (styled), laid out, to the end of the first frame that drew the rows in
// view (painted) and to the end of the frame after which every row takes part in the layout
// (complete: a long list draws the rows past the window in the frames after the first). Reports
// the times, each from the click, through "bench_report". (The host's page object is frozen: the
// probe cannot wrap its calls; "delivered" asks for the same answer directly, without the page's
// drawing.) Last, the engine's own share for comparison: a bare table of the same 500 rows'
// texts, without classes, put in as HTML text, timed from its insertion (bare_styled,
// bare_laid_out, bare_painted).
(() => {
  const host = window.__QUORVEL__;
  const RUNS = 40;
  const WARM_UP = 5;
  let clicked = 0;
  const until = (test) =>
    new Promise((resolve) => {
      const poll = () => (test() ? resolve(test()) : setTimeout(poll, 20));
      poll();
    });
  // Whether every order row in the window's view has its cells drawn (none skipped as out of view,
  // and no row still waiting to be drawn before the rows reach the window's bottom).
  const rows_in_view_drawn = () => {
    for (const row of document.querySelectorAll("tr.prow")) {
      if (row.hasAttribute("style")) return false;
      const box = row.getBoundingClientRect();
      if (box.top >= innerHeight) break;
      if (box.bottom > 0 && !row.cells[0].checkVisibility({ contentVisibilityAuto: true })) return false;
    }
    return true;
  };
  const button = (text) => [...document.querySelectorAll("nav button")].find((b) => b.textContent.trim() === text);
  const reload = () =>
    new Promise((resolve, reject) => {
      const first = document.querySelector("tr.prow");
      const observer = new MutationObserver(() => {
        const rows = document.querySelectorAll("tr.prow");
        if (rows.length !== 500 || rows[0] === first) return;
        observer.disconnect();
        const built = performance.now() - clicked;
        void getComputedStyle(rows[rows.length - 1].lastElementChild).color;
        const styled = performance.now() - clicked;
        void document.body.offsetHeight;
        const laid_out = performance.now() - clicked;
        // Rows out of view may skip layout and painting until the engine finds them in view, which it
        // does in a frame's rendering update, before that frame's layout and painting: "painted" is
        // the end of the first frame after which no cell of a row in view is skipped any more.
        const drawn_at_layout = rows_in_view_drawn();
        let frames = 0;
        let painted_at;
        let all_in = false;
        const frame = () =>
          requestAnimationFrame(() =>
            setTimeout(() => {
              const painted = performance.now() - clicked;
              if (painted_at === undefined && (drawn_at_layout || rows_in_view_drawn())) painted_at = painted;
              // A long list may draw the rows past the window in later frames: "complete" is the
              // end of the frame that drew the last of them.
              if (all_in) resolve({ built, styled, laid_out, painted: painted_at, complete: painted });
              else if (++frames < 60) {
                all_in = painted_at !== undefined && !document.querySelector("tr.prow[style]");
                frame();
              } else reject(new Error("the rows were not all drawn within 60 frames"));
            }, 0),
          );
        frame();
      });
      observer.observe(document.body, { childList: true, subtree: true });
      clicked = performance.now();
      button("↻ Aktualisieren").click();
    });

  const next_frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const bare_table = async (html) => {
    await next_frame();
    const box = document.createElement("div");
    const inserted = performance.now();
    box.innerHTML = html;
    document.body.append(box);
    void getComputedStyle(box.querySelector("tr:last-child td:last-child")).color;
    const styled = performance.now() - inserted;
    void document.body.offsetHeight;
    const laid_out = performance.now() - inserted;
    await next_frame();
    const painted = performance.now() - inserted;
    box.remove();
    return { bare_styled: styled, bare_laid_out: laid_out, bare_painted: painted };
  };

  addEventListener("load", () =>
    measure().catch((error) => host.core.invoke("bench_report", { report: JSON.stringify({ error: String(error) }) })),
  );
  const measure = async () => {
    const form = await until(() => document.querySelector("form.login"));
    for (const input of form.querySelectorAll("input")) {
      input.value = "bench";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
    form.querySelector("button").click();
    await until(() => document.querySelector(".shell"));
    button("Bestellungen").click();
    await until(() => document.querySelectorAll("tr.prow").length === 500);
    // The shell's part alone: the same answer, asked for directly, without the page's drawing.
    const delivered = [];
    for (let i = 0; i < WARM_UP + RUNS; i++) {
      const asked = performance.now();
      await host.core.invoke("bestellungen_list", { archiviert: false });
      if (i >= WARM_UP) delivered.push(performance.now() - asked);
    }
    const report = { delivered };
    for (let i = 0; i < WARM_UP + RUNS; i++) {
      const times = await reload();
      if (i < WARM_UP) continue;
      for (const [what, ms] of Object.entries(times)) (report[what] ??= []).push(ms);
    }
    const cell = (td) => td.textContent.replace(/&/g, "&amp;").replace(/</g, "&lt;");
    const rows = [...document.querySelectorAll("tr.prow")].map((tr) => `<tr><td>${[...tr.cells].map(cell).join("</td><td>")}</td></tr>`);
    const html = `<table><tbody>${rows.join("")}</tbody></table>`;
    for (let i = 0; i < WARM_UP + RUNS; i++) {
      const times = await bare_table(html);
      if (i < WARM_UP) continue;
      for (const [what, ms] of Object.entries(times)) (report[what] ??= []).push(ms);
    }
    await host.core.invoke("bench_report", { report: JSON.stringify(report) });
  };
})();
