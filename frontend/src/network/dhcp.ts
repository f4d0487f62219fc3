// The DHCP screens of the Netzwerk tab: the clients with their leases and the address pool.

import { format_rate } from "../format/rate";
import { html, type Html } from "../markup/html";
import { count_of, filled_text_of, flag_of, list_of, measure_of, member_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";

function lamp(st: string | undefined): Html {
  if (st === "online") return html`<span class="lampe ok" title="online — hat kürzlich gesprochen"></span>`;
  if (st === "fremd") return html`<span class="lampe warn" title="andere MAC unter dieser Adresse — Konflikt oder Vortäuschung"></span>`;
  return html`<span class="lampe still" title="still — seit einer Weile nichts gehört (nicht zwingend aus)"></span>`;
}

function rate(client: JsonValue): Html {
  const rx = measure_of(client, "rx");
  const tx = measure_of(client, "tx");
  if (!(rx + tx >= 1)) return html`<span class="r-still">—</span>`;
  return html`<span class="r-dn">&#8595;${format_rate(rx, "B/s")}</span><span class="r-up">&#8593;${format_rate(tx, "B/s")}</span>`;
}

// Shown only: these chips carry no data attribute, a click on them sends nothing. Each row shows
// three of six texts, each made once.
const chips = new Map<string, Html>();

function chip(cls: string, on: boolean, title: string): Html {
  const key = `${cls} ${on} ${title}`;
  let made = chips.get(key);
  if (made === undefined) {
    made = html`<button class=${`chip ${cls}${on ? " on" : ""}`} type="button" title=${title}>${title}</button>`;
    chips.set(key, made);
  }
  return made;
}

function client_row(c: JsonValue): Html {
  return html`<div class="client"><span class="c-host">${lamp(text_of(c, "st"))}<span class="c-name">${filled_text_of(c, "host") ?? "—"}</span></span><span class="c-ip">${text_of(c, "ip") ?? ""}</span><span class="c-mac">${text_of(c, "mac") ?? ""}</span><span class="c-rate">${rate(c)}</span><span class="c-exp">${text_of(c, "exp") ?? ""}</span><span class="c-chips">${chip("internet", flag_of(c, "net"), "Internet")}${chip("vpn", flag_of(c, "vpn"), "VPN")}${chip("filter", flag_of(c, "fil"), "Filter")}</span></div>`;
}

export function dhcp_clients_view(state: GatewayState): Html {
  const clients = list_of(state.live, "clients");
  const rows = clients.length === 0 ? html`<p class="hint">keine aktiven Leases</p>` : clients.map(client_row);
  return html`<section class="view"><div class="viewhead"><p class="sigil">Sundral</p><h2>DHCP · Clients</h2><p class="lede">Aktive Leases mit Erreichbarkeit und Freigaben.</p></div><section class="facet wide"><div class="clients">${rows}</div><p class="hint">Lampe: grün = hat kürzlich gesprochen, grau = still (nicht zwingend aus), gelb = andere MAC unter dieser Adresse. Das Schalten der Chips folgt mit dem Steuerkanal.</p></section></section>`;
}

/** live.shadow when it is a JSON boolean, else info.dhcp_shadow when that is one, else off. */
function shadow_mode(state: GatewayState): boolean {
  for (const v of [member_of(state.live, "shadow"), member_of(state.info, "dhcp_shadow")]) {
    if (typeof v === "boolean") return v;
  }
  return false;
}

export function dhcp_pool_view(state: GatewayState): Html {
  const mode = shadow_mode(state)
    ? html`<span class="dot warn"></span>Shadow (hört nur mit)`
    : html`<span class="dot ok"></span>aktiv`;
  return html`<section class="view"><div class="viewhead"><p class="sigil">Sundral</p><h2>DHCP · Vergabe</h2><p class="lede">Adressbereich und Betriebsart.</p></div><div class="grid"><section class="facet"><div class="stat"><span class="num">${count_of(state.live, "leases")}</span><span class="lbl">aktive Leases</span></div><div class="row"><span class="k">Pool</span><span class="v">${text_of(state.info, "dhcp_pool") ?? ""}</span></div><div class="row"><span class="k">Modus</span><span class="v">${mode}</span></div><div class="row"><span class="k">Gateway / DNS</span><span class="v">${text_of(state.info, "ip") ?? ""}</span></div></section></div><p class="hint">Reservierungen (feste IP je MAC) stehen noch aus.</p></section>`;
}
