import type { Host, HostEvent } from "../src/bridge";

/** A host page object whose answers the test steers, recording every call. */
export interface FakeHost extends Host {
  calls: { cmd: string; args: object }[];
  listens: string[];
  /** Every host call in the order it was made: "invoke NAME" or "listen NAME". */
  log: string[];
  /** Hands `payload` to every handler subscribed to `name`. */
  emit(name: string, payload: unknown): void;
}

export function install_fake_host(answer: (cmd: string, args: object) => Promise<unknown> = () => Promise.resolve(null)): FakeHost {
  const handlers = new Map<string, ((ev: HostEvent) => void)[]>();
  const fake: FakeHost = {
    calls: [],
    listens: [],
    log: [],
    core: {
      invoke(cmd, args) {
        fake.calls.push({ cmd, args });
        fake.log.push(`invoke ${cmd}`);
        return answer(cmd, args);
      },
    },
    event: {
      listen(name, handler) {
        fake.listens.push(name);
        fake.log.push(`listen ${name}`);
        handlers.set(name, [...(handlers.get(name) ?? []), handler]);
        return Promise.resolve(() => {});
      },
    },
    emit(name, payload) {
      for (const h of handlers.get(name) ?? []) h({ event: name, payload });
    },
  };
  window.__QUORVEL__ = fake;
  return fake;
}
