import type { Host, HostEvent } from "../src/bridge";

/** A host page object whose answers the test steers, recording every call. */
export interface FakeHost extends Host {
  calls: { cmd: string; args: object }[];
  listens: string[];
  /** Hands `payload` to every handler subscribed to `name`. */
  emit(name: string, payload: unknown): void;
}

export function install_fake_host(answer: (cmd: string, args: object) => Promise<unknown> = () => Promise.resolve(null)): FakeHost {
  const handlers = new Map<string, ((ev: HostEvent) => void)[]>();
  const fake: FakeHost = {
    calls: [],
    listens: [],
    core: {
      invoke(cmd, args) {
        fake.calls.push({ cmd, args });
        return answer(cmd, args);
      },
    },
    event: {
      listen(name, handler) {
        fake.listens.push(name);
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
