// The Netzwerk tab's HTML screens by sub-tab id (the traffic map is a view of its own), and
// the text shown before the first frame.

import { html, type Html } from "../markup/html";
import type { GatewayState } from "../gateway/gateway_state";
import { auswertung_view } from "./auswertung";
import { dhcp_clients_view, dhcp_pool_view } from "./dhcp";
import { dns_block_view, dns_status_view, dns_zones_view } from "./dns";
import { forwarding_view, routing_view } from "./routing";

const VIEWS: ReadonlyMap<string, (state: GatewayState) => Html> = new Map([
  ["netzwerk", auswertung_view],
  ["netzwerk_dns", dns_status_view],
  ["netzwerk_dns_zonen", dns_zones_view],
  ["netzwerk_dns_block", dns_block_view],
  ["netzwerk_dhcp", dhcp_clients_view],
  ["netzwerk_dhcp_pool", dhcp_pool_view],
  ["netzwerk_vpn", routing_view],
  ["netzwerk_vpn_weiche", forwarding_view],
]);

export function network_view(sub: string, state: GatewayState | undefined): string {
  if (!state) return '<p class="hint pad">Verbinde mit Miravex …</p>';
  const screen = VIEWS.get(sub);
  return (screen ? screen(state) : html`<p class="hint pad">Ansicht „${sub}" wird als Nächstes portiert.</p>`).text;
}
