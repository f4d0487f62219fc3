// The Netzwerk tab's two levels of sub-tabs. Offers `NETWORK_TABS` (the second level, each group
// with its third level where it has one) and `network_group` (the group a sub-tab belongs to).
import type { TabRow } from "../app/TabBar";

/** A second-level button; its id is also the id of its group's first view. */
export interface TabGroup extends TabRow {
  /** The third level, where the group has one; the first row's id equals the group's. */
  rows?: readonly TabRow[];
}

export const NETWORK_TABS: readonly TabGroup[] = [
  { id: "netzwerk", label: "sub.netz.eval" },
  { id: "netzwerk_flow", label: "sub.netz.flow" },
  {
    id: "netzwerk_dns",
    label: "sub.netz.dns",
    rows: [
      { id: "netzwerk_dns", label: "sub.netz.dns.status" },
      { id: "netzwerk_dns_zonen", label: "sub.netz.dns.zones" },
      { id: "netzwerk_dns_block", label: "sub.netz.dns.block" },
    ],
  },
  {
    id: "netzwerk_dhcp",
    label: "sub.netz.dhcp",
    rows: [
      { id: "netzwerk_dhcp", label: "sub.netz.dhcp.clients" },
      { id: "netzwerk_dhcp_pool", label: "sub.netz.dhcp.pool" },
    ],
  },
  {
    id: "netzwerk_vpn",
    label: "sub.netz.vpn",
    rows: [
      { id: "netzwerk_vpn", label: "sub.netz.vpn.tunnel" },
      { id: "netzwerk_vpn_weiche", label: "sub.netz.vpn.forward" },
    ],
  },
];

/** The group whose id is `id` or whose third level holds it; the first group for any other id. */
export function network_group(id: string): TabGroup {
  return NETWORK_TABS.find((group) => group.id === id || group.rows?.some((row) => row.id === id)) ?? NETWORK_TABS[0];
}
