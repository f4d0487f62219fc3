/** A tab or sub-tab: its id and the translation key of its label. */
export interface TabRow {
  id: string;
  label: string;
}

/** The dashboard's tabs, in bar order. */
export const TABS: readonly TabRow[] = [
  { id: "uebersicht", label: "tab.uebersicht" },
  { id: "netzwerk", label: "tab.netzwerk" },
  { id: "hosting", label: "tab.hosting" },
  { id: "shop", label: "tab.shop" },
  { id: "auslagen", label: "tab.auslagen" },
  { id: "bestellungen", label: "tab.bestellungen" },
  { id: "tasks", label: "tab.tasks" },
  { id: "userverwaltung", label: "tab.userverwaltung" },
  { id: "system", label: "tab.system" },
  { id: "ssh", label: "tab.ssh" },
  { id: "profil", label: "tab.profil" },
];

export const HOSTING_SUBS: readonly TabRow[] = [
  { id: "hosting", label: "sub.hosting.overview" },
  { id: "hosting_docker", label: "sub.hosting.docker" },
];

export const SHOP_SUBS: readonly TabRow[] = [
  { id: "shop", label: "sub.shop.orders" },
  { id: "shop_produkte", label: "sub.shop.products" },
  { id: "shop_erfassung", label: "sub.shop.capture" },
  { id: "shop_datev", label: "sub.shop.datev" },
];

export const USERS_SUBS: readonly TabRow[] = [
  { id: "users", label: "sub.users.users" },
  { id: "users_gruppen", label: "sub.users.groups" },
];

export const SYSTEM_SUBS: readonly TabRow[] = [
  { id: "system", label: "sub.system.modules" },
  { id: "system_dienst", label: "sub.system.service" },
  { id: "system_log", label: "sub.system.log" },
];

/** The network tab's second level; a button's id is also the id of its group. */
export const NETWORK_GROUPS: readonly TabRow[] = [
  { id: "netzwerk", label: "sub.netz.eval" },
  { id: "netzwerk_flow", label: "sub.netz.flow" },
  { id: "netzwerk_dns", label: "sub.netz.dns" },
  { id: "netzwerk_dhcp", label: "sub.netz.dhcp" },
  { id: "netzwerk_vpn", label: "sub.netz.vpn" },
];

/** The network tab's third level, per group; the first entry's id equals the group's. */
export const NETWORK_THIRD: Readonly<Record<string, readonly TabRow[]>> = {
  netzwerk_dns: [
    { id: "netzwerk_dns", label: "sub.netz.dns.status" },
    { id: "netzwerk_dns_zonen", label: "sub.netz.dns.zones" },
    { id: "netzwerk_dns_block", label: "sub.netz.dns.block" },
  ],
  netzwerk_dhcp: [
    { id: "netzwerk_dhcp", label: "sub.netz.dhcp.clients" },
    { id: "netzwerk_dhcp_pool", label: "sub.netz.dhcp.pool" },
  ],
  netzwerk_vpn: [
    { id: "netzwerk_vpn", label: "sub.netz.vpn.tunnel" },
    { id: "netzwerk_vpn_weiche", label: "sub.netz.vpn.forward" },
  ],
};

/** The second-level group that a network sub-tab id belongs to. */
export function network_group(id: string): string {
  if (id.startsWith("netzwerk_dhcp")) return "netzwerk_dhcp";
  if (id.startsWith("netzwerk_dns")) return "netzwerk_dns";
  if (id.startsWith("netzwerk_vpn")) return "netzwerk_vpn";
  if (id === "netzwerk_flow") return "netzwerk_flow";
  return "netzwerk";
}
