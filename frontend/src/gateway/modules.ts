// The gateway's supervised modules as the views name them. Offers `module_running` (some entry
// of live.modules with that name is running) and `module_label`.

import { flag_of, list_of, text_of } from "./frame_read";
import type { JsonValue } from "./json/value";

export function module_running(live: JsonValue, name: string): boolean {
  return list_of(live, "modules").some((m) => text_of(m, "n") === name && flag_of(m, "r"));
}

const LABELS: ReadonlyMap<string, string> = new Map([
  ["dns", "Olvenne · DNS"],
  ["dhcp", "Sundral · DHCP"],
  ["routing", "Kelvaro · Routing"],
  ["status", "Terwyn · Status"],
]);

/** The module's name with its daemon's, for the known ones; any other name as it is. */
export function module_label(name: string): string {
  return LABELS.get(name) ?? name;
}
