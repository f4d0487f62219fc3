// The page's only ways to the native side: a named command and a named event, passed straight
// through to the page object that the host installs before the page's own code runs.

/** What a host event listener receives; "payload" carries the content. */
export interface HostEvent {
  event: string;
  payload: unknown;
}

export interface Host {
  core: { invoke(cmd: string, args: object): Promise<unknown> };
  event: { listen(name: string, handler: (ev: HostEvent) => void): Promise<() => void> };
}

declare global {
  interface Window {
    __QUORVEL__?: Host;
  }
}

function host(): Host {
  const found = window.__QUORVEL__;
  if (!found) throw "Quorvel host interface missing";
  return found;
}

/**
 * Runs a command and settles with its result or its rejection value, unchanged. A host call that
 * throws instead of returning a promise is turned into a rejection, so no caller waits for ever.
 */
export function invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
  try {
    return Promise.resolve(host().core.invoke(cmd, args)) as Promise<T>;
  } catch (thrown) {
    return Promise.reject(thrown);
  }
}

/**
 * Subscribes `handler` to every later event named `name` for the rest of the page's life.
 * The returned promise settles with the host's unsubscribe function or its refusal.
 */
export function listen(name: string, handler: (ev: HostEvent) => void): Promise<() => void> {
  try {
    return Promise.resolve(host().event.listen(name, handler));
  } catch (thrown) {
    return Promise.reject(thrown);
  }
}

/**
 * How a screen shows a rejected command: a string as it is, anything else as its JSON text,
 * and `fallback` when there is no JSON text (undefined, functions, cycles, BigInt).
 */
export function rejection_text(value: unknown, fallback: string): string {
  if (typeof value === "string") return value;
  try {
    const json = JSON.stringify(value);
    return typeof json === "string" ? json : fallback;
  } catch {
    return fallback;
  }
}
