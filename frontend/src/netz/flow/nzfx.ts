// The particle script's page-wide object, as the page's classic script "/netzfx.js" installs it.
// Offers `Nzfx` and `nzfx` (the object, or nothing when the script is not there).

export interface Nzfx {
  start(): void;
  stop(): void;
  apply(payload: unknown): void;
}

export function nzfx(): Nzfx | undefined {
  return (window as unknown as { NZFX?: Nzfx }).NZFX;
}
