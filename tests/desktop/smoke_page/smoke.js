// Runs every check of the smoke test in the page and reports the results to the test host.
window.smoke_run = async () => {
  const host = window.__QUORVEL__;
  const report = { page_object: typeof host };
  const timeout = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(`timed out: ${what}`), ms));
  const settle = (promise) => promise.then((value) => ({ value }), (rejected) => ({ rejected }));
  try {
    // First load: leave calls pending and load the page anew; their answers and events reach a
    // page that is gone.
    if (sessionStorage.getItem("quorvel.smoke.reloaded") === null) {
      sessionStorage.setItem("quorvel.smoke.reloaded", "yes");
      for (const ms of [0, 50, 300]) host.core.invoke("smoke_later", { ms });
      window.location.reload();
      return;
    }
    report.reloaded_while_pending = sessionStorage.getItem("quorvel.smoke.reloaded");
    report.language = navigator.language;
    report.stored_before = localStorage.getItem("quorvel.smoke");
    localStorage.setItem("quorvel.smoke", "kept");

    report.current_user = await settle(host.core.invoke("current_user", {}));
    report.unknown = await settle(host.core.invoke("no_such_command", {}));
    // Names match byte for byte: one that only begins with a command name is no command.
    report.nul_in_name = await settle(host.core.invoke("current_user\u0000x", {}));
    report.acl = await settle(host.core.invoke("plugin:window|set_title", { title: "x" }));
    report.echo = await settle(
      host.core.invoke("smoke_echo", { list: [1, -2, 1.5, "ü\"\n", null, true], nested: { k: { deep: [] } }, gone: undefined, f() {} }));
    report.bytes = await settle(host.core.invoke("smoke_echo", new Uint8Array([1, 2, 255])));
    // Answers cross as text: a rejection keeps its value whole, an answer that is no JSON (or no
    // UTF-8) rejects with a text, and a long list arrives equal to what was sent.
    report.answers = {
      rejected_object: await settle(host.core.invoke("smoke_answer", { json: '{"code":7,"text":"nein \u2028"}', as: "rejection" })),
      not_json: await settle(host.core.invoke("smoke_answer", { json: '{"a":' })),
      trailing: await settle(host.core.invoke("smoke_answer", { json: "[1] 2" })),
      not_utf8: await settle(host.core.invoke("smoke_answer", { json: '"a\\xffb"' })),
    };
    const long_list = Array.from({ length: 5000 }, (_, i) => ({ id: i, text: `Bestellung ü ${i}`, cents: -i * 7 }));
    const long_answer = await host.core.invoke("smoke_answer", { json: JSON.stringify(long_list) });
    report.long_answer_equal = JSON.stringify(long_answer) === JSON.stringify(long_list);
    // Arguments that are no JSON reject with a text, not an Error object.
    const cyclic = {};
    cyclic.self = cyclic;
    const unclonable = await settle(host.core.invoke("smoke_echo", cyclic));
    report.unclonable_rejects_with_text = typeof unclonable.rejected === "string" && unclonable.rejected.length > 0;

    // The listener is registered before listen's promise settles: an event that follows at once arrives.
    const event = new Promise((resolve) => {
      host.event.listen("smoke:ping", (ev) => resolve(ev));
    });
    await host.core.invoke("smoke_emit", { event: "smoke:ping", payload: "from a worker \u2713 </script>\"'\u2028${x}" });
    report.event = await Promise.race([event, timeout(5000, "event")]);

    // Every listener of a name gets the event; one that unlistened gets nothing more.
    const seen = { kept: 0, dropped: 0 };
    await host.event.listen("smoke:twice", () => ++seen.kept);
    const unlisten = await host.event.listen("smoke:twice", () => ++seen.dropped);
    const second = new Promise((resolve) => host.event.listen("smoke:twice", resolve));
    await host.core.invoke("smoke_emit", { event: "smoke:twice", payload: "1" });
    await Promise.race([second, timeout(5000, "first of two events")]);
    unlisten();
    const third = new Promise((resolve) => host.event.listen("smoke:twice", resolve));
    await host.core.invoke("smoke_emit", { event: "smoke:twice", payload: "2" });
    await Promise.race([third, timeout(5000, "second of two events")]);
    report.listeners = seen;

    // An inline script without a listed hash must not run.
    window.unhashed_ran = false;
    const script = document.createElement("script");
    script.textContent = "window.unhashed_ran = true;";
    document.head.appendChild(script);
    await new Promise((resolve) => setTimeout(resolve, 100));
    report.unhashed_ran = window.unhashed_ran;

    // A call on the raw channel, without what only the page object knows, is refused: this is
    // what keeps other frames out.
    const raw = window.webkit.messageHandlers.quorvel;
    report.raw = await Promise.resolve(raw.postMessage({ t: "", c: "current_user", a: {} }));

    // Navigation away from our origin is refused: the page stays.
    window.location.assign("https://example.invalid/away");
    await new Promise((resolve) => setTimeout(resolve, 500));
    report.location = window.location.href;
  } catch (thrown) {
    report.error = String(thrown);
  }
  document.getElementById("status").textContent = "smoke page: done";
  // Still pending when the window closes: the program must end with 0 all the same.
  for (const ms of [0, 100, 200, 500, 1000]) host.core.invoke("smoke_later", { ms });
  await host.core.invoke("smoke_report", { report: JSON.stringify(report) });
};
