// The dashboard's screens, in tab-bar order. Offers `Screen` and `SCREENS`, the one list that the
// tab bar and the content are made from: a new screen is a row here and a folder of its own.
import type { Accessor, JSX } from "solid-js";
import { ExpensesScreen } from "../auslagen/ExpensesScreen";
import { OrdersScreen } from "../bestellungen/OrdersScreen";
import type { GatewayState } from "../gateway/gateway_state";
import { HOSTING_TABS, hosting_view } from "../hosting/hosting_view";
import { NetworkTab } from "../network/NetworkTab";
import { overview_view } from "../overview/overview_view";
import { ProfileScreen } from "../profil/ProfileScreen";
import { SHOP_TABS, shop_view } from "../shop/shop_view";
import { SshScreen } from "../ssh/SshScreen";
import { SYSTEM_TABS, system_view } from "../system/system_view";
import { tasks_view } from "../tasks/tasks_view";
import { USERS_TABS, users_view } from "../users/users_view";
import { HtmlContent } from "./HtmlContent";
import { SubTabView } from "./SubTabView";
import type { TabRow } from "./TabBar";

type Frame = Accessor<GatewayState | undefined>;

/** A dashboard tab: its id, its label's key and the content it shows. */
export interface Screen extends TabRow {
  /** Builds the content anew on every visit to the tab; the gateway's views follow `frame`. */
  view: (frame: Frame) => JSX.Element;
}

/** The HTML text of `render` for the latest frame; empty before the first. */
const frame_html = (frame: Frame, render: (state: GatewayState) => string) => () => {
  const state = frame();
  return state ? render(state) : "";
};

export const SCREENS: readonly Screen[] = [
  { id: "uebersicht", label: "tab.uebersicht", view: (frame) => <HtmlContent html={frame_html(frame, overview_view)} /> },
  { id: "netzwerk", label: "tab.netzwerk", view: (frame) => <NetworkTab frame={frame} /> },
  { id: "hosting", label: "tab.hosting", view: (frame) => <SubTabView rows={HOSTING_TABS} render={hosting_view} frame={frame} /> },
  { id: "shop", label: "tab.shop", view: (frame) => <SubTabView rows={SHOP_TABS} render={shop_view} frame={frame} /> },
  { id: "auslagen", label: "tab.auslagen", view: () => <ExpensesScreen /> },
  { id: "bestellungen", label: "tab.bestellungen", view: () => <OrdersScreen /> },
  { id: "tasks", label: "tab.tasks", view: (frame) => <HtmlContent html={frame_html(frame, tasks_view)} /> },
  { id: "userverwaltung", label: "tab.userverwaltung", view: (frame) => <SubTabView rows={USERS_TABS} render={users_view} frame={frame} /> },
  { id: "system", label: "tab.system", view: (frame) => <SubTabView rows={SYSTEM_TABS} render={system_view} frame={frame} /> },
  { id: "ssh", label: "tab.ssh", view: (frame) => <SshScreen frame={frame} /> },
  { id: "profil", label: "tab.profil", view: () => <ProfileScreen /> },
];
