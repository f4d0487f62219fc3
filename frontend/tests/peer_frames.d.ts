// Types of the simulated gateway's frame generator (tests/peers/identity/lib/frames.mjs).
declare module "*/peers/identity/lib/frames.mjs" {
  export const HOSTILE: string;
  export interface Network {
    now: number;
  }
  export function createNetwork(options?: { seed?: number; now?: number; points?: number; clients?: number }): Network;
  export function advance(net: Network, seconds?: number): void;
  export function frameText(net: Network, options?: { hostile?: boolean }): string;
}
