// The screens and views that the dashboard hosts, each from its own module.

export { ExpensesScreen } from "../auslagen/ExpensesScreen";
export { FlowMapView } from "../traffic_map/FlowMapView";
export { OrdersScreen } from "../bestellungen/OrdersScreen";
export { ProfileScreen } from "../profil/ProfileScreen";
export { SshScreen } from "../ssh/SshScreen";

export { overview_view as overview_html } from "../overview/overview_view";
export { tasks_view as tasks_html } from "../tasks/tasks_view";
export { network_view as network_html } from "../network/network_view";
export { hosting_view as hosting_html } from "../hosting/hosting_view";
export { shop_view as shop_html } from "../shop/shop_view";
export { users_view as users_html } from "../users/users_view";
export { system_view as system_html } from "../system/system_view";
