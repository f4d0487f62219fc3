import { createSignal, type Accessor } from "solid-js";
import { on_action_click } from "../actions/gateway_actions";
import type { GatewayState } from "../gateway/gateway_state";
import { HtmlContent } from "./HtmlContent";
import { TabBar, type TabRow } from "./TabBar";

/** A tab with one sub-tab bar whose views are HTML texts rendered from the latest frame. */
export function SubTabView(props: {
  rows: readonly TabRow[];
  render: (sub: string, frame: GatewayState) => string;
  frame: Accessor<GatewayState | undefined>;
}) {
  const [active_sub, set_active_sub] = createSignal(props.rows[0].id, { equals: false });
  const html = () => {
    const frame = props.frame();
    return frame ? props.render(active_sub(), frame) : "";
  };
  return (
    <>
      <TabBar
        class="sub-tabs"
        button="sub-tab"
        rows={props.rows}
        is_active={(row) => active_sub() === row.id}
        choose={(row) => set_active_sub(row.id)}
      />
      <HtmlContent html={html} on_click={on_action_click} />
    </>
  );
}
