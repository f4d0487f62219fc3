// The host page object as the desktop shell installs it, with answers a test can steer.
// Runs in the page before any of its scripts (an init script, so the page's policy does not apply).
(() => {
  const calls = [];
  const listeners = {};
  window.__fake = {
    calls,
    listeners,
    // cmd -> (args) => result or promise: answers a test adds for the commands of its screen.
    answers: {},
    emit(name, payload) {
      for (const handler of listeners[name] ?? []) handler({ event: name, id: 0, payload });
    },
  };
  window.__QUORVEL__ = {
    core: {
      invoke(cmd, args) {
        calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
        if (cmd === "login") {
          if (args.password === "richtig") return Promise.resolve({ username: args.username.toLowerCase(), groups: [] });
          return Promise.reject("Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)");
        }
        if (cmd === "start_netz_stream" || cmd === "current_user" || cmd === "app_action") return Promise.resolve(null);
        if (Object.hasOwn(window.__fake.answers, cmd)) return Promise.resolve(window.__fake.answers[cmd](args));
        return Promise.reject(`Command ${cmd} not found`);
      },
    },
    event: {
      listen(name, handler) {
        (listeners[name] ??= []).push(handler);
        return Promise.resolve(() => {});
      },
    },
  };
})();
