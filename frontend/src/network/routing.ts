// The VPN screens of the Netzwerk tab: the routing module and the name-based forwarding rules.

import { html, type Html } from "../markup/html";
import { flag_of, list_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";
import { module_running } from "../gateway/modules";

export function routing_view(state: GatewayState): Html {
  const [lamp, text] = module_running(state.live, "routing") ? ["ok", "läuft"] : ["off", "gestoppt"];
  return html`<section class="view"><div class="viewhead"><p class="sigil">Kelvaro</p><h2>Routing / VPN</h2><p class="lede">WireGuard-Split-Tunnel zu den Büro-Netzen.</p></div><div class="grid"><section class="facet"><p class="kicker">Kelvaro · Zovizuri</p><div class="row"><span class="k">Modul</span><span class="v"><span class=${`dot ${lamp}`}></span><span class="st">${text}</span></span></div><div class="row"><span class="k">Tunnel</span><span class="v">wg0 · Split-Tunnel</span></div><div class="row"><span class="k">Weiterleitung</span><span class="v">IPv4 + Masquerade</span></div></section></div><p class="hint">Detaillierte Tunnel-/Peer-Anzeige folgt (braucht Routing-Metriken im Host).</p></section>`;
}

function rule_tag(rule: JsonValue): Html {
  if (flag_of(rule, "f")) return html`<span class="t-fest">fest</span>`;
  if (flag_of(rule, "a")) return html`<span class="q eigen">aktiv</span>`;
  return html`<span class="q dyn">aus</span>`;
}

export function forwarding_view(state: GatewayState): Html {
  const rules = list_of(state.live, "rt");
  const rows =
    rules.length === 0
      ? html`<p class="hint">Keine Regeln — es geht alles ans Panel.</p>`
      : html`<div class="trow thead"><span>Name</span><span>Pfad</span><span></span><span>Ziel</span><span></span></div>${rules.map(
          (r) =>
            html`<div class="trow"><span class="t-host">${text_of(r, "h") ?? ""}</span><span class="t-pfad">${text_of(r, "p") ?? ""}</span><span class="t-pfeil">&#8594;</span><span class="t-ziel">${text_of(r, "z") ?? ""}</span><span class="t-akt">${rule_tag(r)}</span></div>`,
        )}`;
  const component = flag_of(state.info, "router_active") ? html`<span class="dot ok"></span>aktiv` : html`<span class="dot off"></span>Regel im Host`;
  return html`<section class="view"><div class="viewhead"><p class="sigil">Tessaly · Voderuvo</p><h2>Routing · Weiterleitung</h2><p class="lede">Wer unter welchem Namen kommt, landet wo.</p></div><section class="facet wide"><div class="routen">${rows}</div><p class="hint">Anlegen/Schalten/Löschen folgt mit dem Steuerkanal.</p></section><div class="grid"><section class="facet"><p class="kicker">Tessaly · Weiche</p><div class="row"><span class="k">Routing-Component</span><span class="v">${component}</span></div><div class="row"><span class="k">Regeln</span><span class="v">${rules.length}</span></div></section></div></section>`;
}
