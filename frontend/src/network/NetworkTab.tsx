import { createSignal, Show, type Accessor } from "solid-js";
import { on_action_click } from "../actions/gateway_actions";
import { HtmlContent } from "../app/HtmlContent";
import { TabBar } from "../app/TabBar";
import type { GatewayState } from "../gateway/gateway_state";
import { FlowMapView } from "../traffic_map/FlowMapView";
import { network_group, NETWORK_TABS } from "./network_tabs";
import { network_view } from "./network_view";

/** The network tab: two sub-tab levels, the traffic map or the HTML view of the chosen id. */
export function NetworkTab(props: { frame: Accessor<GatewayState | undefined> }) {
  const [active_sub, set_active_sub] = createSignal(NETWORK_TABS[0].id, { equals: false });
  const group = () => network_group(active_sub());
  return (
    <>
      <TabBar
        class="sub-tabs"
        button="sub-tab"
        rows={NETWORK_TABS}
        is_active={(row) => group().id === row.id}
        choose={(row) => set_active_sub(row.id)}
      />
      <Show when={group().rows}>
        {(rows) => (
          <TabBar
            class="sub2-tabs"
            button="sub-tab"
            rows={rows()}
            is_active={(row) => active_sub() === row.id}
            choose={(row) => set_active_sub(row.id)}
          />
        )}
      </Show>
      <Show
        when={group().id === "netzwerk_flow"}
        fallback={<HtmlContent html={() => network_view(active_sub(), props.frame())} on_click={on_action_click} />}
      >
        <FlowMapView frame={props.frame} />
      </Show>
    </>
  );
}
