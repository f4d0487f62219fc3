import type { Accessor } from "solid-js";
import type { GatewayState } from "../netz/gateway_state";

export { ProfileScreen } from "../profil/ProfileScreen";
export { SshScreen } from "../ssh/SshScreen";

// The screens and views that the dashboard hosts. Each stands here as the frame's hint for a
// view that is not there yet, until its own module replaces the entry.

const PENDING = '<p class="hint pad">—</p>';

function Pending() {
  return <p class="hint pad">—</p>;
}

export const overview_html = (_frame: GatewayState): string => PENDING;
export const tasks_html = (_frame: GatewayState): string => PENDING;
export const network_html = (_sub: string, _frame: GatewayState | undefined): string => PENDING;
export const hosting_html = (_sub: string, _frame: GatewayState): string => PENDING;
export const shop_html = (_sub: string, _frame: GatewayState): string => PENDING;
export const users_html = (_sub: string, _frame: GatewayState): string => PENDING;
export const system_html = (_sub: string, _frame: GatewayState): string => PENDING;

export const FlowMapView = (_props: { frame: Accessor<GatewayState | undefined> }) => Pending();
export const OrdersScreen = () => Pending();
export const ExpensesScreen = () => Pending();
