// The Übersicht screen: the daemon roster and the gateway's facts, as one HTML text.

import { format_duration } from "../format/time";
import { translate } from "../i18n/translate";
import { html, type Html } from "../markup/html";
import { as_count, flag_of, member_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import { module_running } from "../gateway/modules";

type Lamp = "ok" | "off" | "warn";

function daemon(fn: string, name: string, lamp: Lamp, state: string): Html {
  return html`<div class="daemon"><p class="fn">${fn}</p><p class="name">${name}</p><p class="state"><span class=${`dot ${lamp}`}></span><span class="st">${state}</span></p></div>`;
}

function running_or_stopped(fn: string, name: string, running: boolean): Html {
  return running
    ? daemon(fn, name, "ok", translate("state.running"))
    : daemon(fn, name, "off", translate("state.stopped"));
}

function dhcp(live: GatewayState["live"]): Html {
  if (!module_running(live, "dhcp")) return daemon("DHCP", "Sundral", "off", translate("state.stopped"));
  if (flag_of(live, "shadow")) return daemon("DHCP", "Sundral", "warn", "Shadow");
  return daemon("DHCP", "Sundral", "ok", translate("state.active"));
}

/** live.uptime: a non-empty text as it is, a count as a duration, anything else as 0s. */
function uptime(live: GatewayState["live"]): string {
  const v = member_of(live, "uptime");
  if (typeof v === "string" && v !== "") return v;
  return format_duration(as_count(v));
}

export function overview_view(state: GatewayState): string {
  const { live, info } = state;
  const roster = [
    daemon(translate("home.core"), "Miravex", "ok", translate("state.active")),
    running_or_stopped(translate("home.resolver"), "Olvenne", module_running(live, "dns")),
    flag_of(live, "policy")
      ? daemon(translate("home.filter"), "Praxil", "ok", translate("state.active"))
      : daemon(translate("home.filter"), "Praxil", "off", "Fallback"),
    dhcp(live),
    running_or_stopped("Routing / VPN", "Kelvaro", module_running(live, "routing")),
    running_or_stopped(translate("home.herald"), "Terwyn", module_running(live, "status")),
  ];
  return html`<section class="view"><div class="viewhead"><p class="sigil">Miravex · Bare-Metal Gateway</p><h2>${translate("tab.uebersicht")}</h2><p class="lede">${translate("home.lede")}</p></div><div class="daemons">${roster}</div><div class="grid"><section class="facet"><p class="kicker">${translate("home.sys")}</p><div class="row"><span class="k">Host</span><span class="v">${text_of(info, "hostname") ?? ""}</span></div><div class="row"><span class="k">${translate("row.addr")}</span><span class="v">${text_of(info, "ip") ?? ""}</span></div><div class="row"><span class="k">Uptime</span><span class="v">${uptime(live)}</span></div><div class="row"><span class="k">Version</span><span class="v">v${text_of(info, "version") ?? ""}</span></div></section></div></section>`.text;
}
