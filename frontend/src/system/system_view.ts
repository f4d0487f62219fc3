// The System tab's three screens: the modules (`system` and any other id), the service facts
// (`system_dienst`) and the event log (`system_log`), each as one HTML text, and their sub-tabs
// (`SYSTEM_TABS`).

import type { TabRow } from "../app/TabBar";
import { format_duration } from "../format/time";
import type { TextKey } from "../i18n/table";
import { fill, translate } from "../i18n/translate";
import { html, type Html } from "../markup/html";
import { filled_text_of, flag_of, list_of, text_of, time_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";
import { module_label } from "../gateway/modules";

const head = (h2: TextKey, lede: TextKey): Html =>
  html`<div class="viewhead"><h2>${translate(h2)}</h2><p class="lede">${translate(lede)}</p></div>`;

function module_row(m: JsonValue): Html {
  const [lamp, state]: [string, TextKey] = flag_of(m, "r")
    ? ["ok", "state.running"]
    : flag_of(m, "e")
      ? ["off", "state.starting"]
      : ["off", "state.stopped"];
  return html`<div class="mod"><span class="mod-name"><span class=${`dot ${lamp}`}></span>${module_label(text_of(m, "n") ?? "")}<span class="mod-state">${translate(state)}</span></span></div>`;
}

function modules(state: GatewayState): Html {
  const list = list_of(state.live, "modules");
  const rows = list.length === 0 ? html`<p class="hint">${translate("sys.mod.none")}</p>` : list.map(module_row);
  return html`<section class="view">${head("sys.mod.h2", "sys.mod.lede")}<section class="facet wide"><p class="kicker">${translate("sys.mod.kicker")}</p><div class="mods">${rows}</div><p class="hint">${translate("sys.mod.hint")}</p></section></section>`;
}

function service(state: GatewayState): Html {
  const { live, info } = state;
  return html`<section class="view">${head("sys.svc.h2", "sys.svc.lede")}<div class="grid"><section class="facet"><p class="kicker">Gateway</p><div class="row"><span class="k">Host</span><span class="v">${text_of(info, "hostname") ?? ""}</span></div><div class="row"><span class="k">Version</span><span class="v">v${text_of(info, "version") ?? ""}</span></div><div class="row"><span class="k">Uptime</span><span class="v">${filled_text_of(live, "uptime") ?? "—"}</span></div></section></div><p class="hint">${translate("sys.svc.hint")}</p></section>`;
}

function event_time(at: bigint, now: bigint): string {
  if (at <= 0n || now <= 0n) return "";
  if (at >= now) return translate("time.now");
  return fill(translate("time.ago"), format_duration(now - at));
}

function log(state: GatewayState): Html {
  const now = time_of(state.live, "now");
  const events = list_of(state.live, "events");
  const rows =
    events.length === 0
      ? html`<p class="hint">${translate("sys.log.none")}</p>`
      : events.map(
          (ev) =>
            html`<div class="ev"><span class="ev-src">${text_of(ev, "s") ?? ""}</span><span class="ev-txt">${text_of(ev, "t") ?? ""}</span><span class="ev-at">${event_time(time_of(ev, "at"), now)}</span></div>`,
        );
  return html`<section class="view">${head("sys.log.h2", "sys.log.lede")}<section class="facet wide"><div class="evs">${rows}</div></section></section>`;
}

/** The System tab's sub-tabs, in bar order: the ids that the view below tells apart. */
export const SYSTEM_TABS: readonly TabRow[] = [
  { id: "system", label: "sub.system.modules" },
  { id: "system_dienst", label: "sub.system.service" },
  { id: "system_log", label: "sub.system.log" },
];

export function system_view(sub: string, state: GatewayState): string {
  return (sub === "system_dienst" ? service(state) : sub === "system_log" ? log(state) : modules(state)).text;
}
