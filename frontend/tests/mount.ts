import type { JSX } from "solid-js";
import { render } from "solid-js/web";

/** Mounts a view into a fresh container of the document; returns the container and a teardown. */
export function mount(view: () => JSX.Element): { root: HTMLElement; dispose: () => void } {
  const root = document.createElement("div");
  document.body.append(root);
  const stop = render(view, root);
  return {
    root,
    dispose: () => {
      stop();
      root.remove();
    },
  };
}

/** Lets pending promise continuations and queued tasks run. */
export const settle = () => new Promise((r) => setTimeout(r, 0));

/** A promise whose settling the test controls. */
export function deferred<T = unknown>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
