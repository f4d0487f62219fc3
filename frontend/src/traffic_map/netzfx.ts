// The particle script's page-wide object, as the page's classic script "/netzfx.js" installs it
// (under the name NZFX). Offers `Netzfx` and `netzfx` (the object, or nothing when the script is
// not there).

export interface Netzfx {
  start(): void;
  stop(): void;
  apply(payload: unknown): void;
}

export function netzfx(): Netzfx | undefined {
  return (window as unknown as { NZFX?: Netzfx }).NZFX;
}
