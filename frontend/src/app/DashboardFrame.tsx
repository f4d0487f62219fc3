import { createMemo, createSignal, For, onMount, Show, untrack, type Accessor, type JSX } from "solid-js";
import { on_action_click } from "../actions/gateway_actions";
import { translate } from "../i18n/translate";
import type { GatewayState } from "../gateway/gateway_state";
import { install_stream_listeners } from "../gateway/intake";
import { HtmlContent } from "./HtmlContent";
import {
  ExpensesScreen,
  FlowMapView,
  hosting_html,
  network_html,
  OrdersScreen,
  overview_html,
  ProfileScreen,
  shop_html,
  SshScreen,
  system_html,
  tasks_html,
  users_html,
} from "./screens";
import {
  HOSTING_SUBS,
  network_group,
  NETWORK_GROUPS,
  NETWORK_THIRD,
  SHOP_SUBS,
  SYSTEM_SUBS,
  TABS,
  USERS_SUBS,
  type TabRow,
} from "./tabs";

export const APP_VERSION = "0.0.6";

type Frame = Accessor<GatewayState | undefined>;

/** One bar of tab buttons; `is_active` marks the chosen row, a click chooses one. */
function TabBar(props: {
  class: string;
  button: string;
  rows: readonly TabRow[];
  is_active: (id: string) => boolean;
  choose: (id: string) => void;
}) {
  return (
    <nav class={props.class}>
      <For each={props.rows}>
        {(row) => (
          <button
            class={props.is_active(row.id) ? `${props.button} active` : props.button}
            onClick={() => props.choose(row.id)}
          >
            {translate(row.label)}
          </button>
        )}
      </For>
    </nav>
  );
}

/** A tab with one sub-tab bar whose views are HTML texts rendered from the latest frame. */
function SubTabView(props: {
  rows: readonly TabRow[];
  render: (sub: string, frame: GatewayState) => string;
  frame: Frame;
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
        is_active={(id) => active_sub() === id}
        choose={set_active_sub}
      />
      <HtmlContent html={html} on_click={on_action_click} />
    </>
  );
}

/** The network tab: two sub-tab levels, the flow map or the HTML view of the chosen id. */
function NetworkTab(props: { frame: Frame }) {
  const [active_sub, set_active_sub] = createSignal("netzwerk", { equals: false });
  const group = () => network_group(active_sub());
  const third = () => NETWORK_THIRD[group()];
  return (
    <>
      <TabBar
        class="sub-tabs"
        button="sub-tab"
        rows={NETWORK_GROUPS}
        is_active={(id) => group() === id}
        choose={set_active_sub}
      />
      <Show when={third()}>
        {(rows) => (
          <TabBar
            class="sub2-tabs"
            button="sub-tab"
            rows={rows()}
            is_active={(id) => active_sub() === id}
            choose={set_active_sub}
          />
        )}
      </Show>
      <Show when={group() === "netzwerk_flow"} fallback={<HtmlContent html={() => network_html(active_sub(), props.frame())} on_click={on_action_click} />}>
        <FlowMapView frame={props.frame} />
      </Show>
    </>
  );
}

function dashboard_content(tab: string, frame: Frame): JSX.Element {
  const frame_html = (render: (f: GatewayState) => string) => () => {
    const f = frame();
    return f ? render(f) : "";
  };
  switch (tab) {
    case "uebersicht":
      return <HtmlContent html={frame_html(overview_html)} />;
    case "netzwerk":
      return <NetworkTab frame={frame} />;
    case "hosting":
      return <SubTabView rows={HOSTING_SUBS} render={hosting_html} frame={frame} />;
    case "shop":
      return <SubTabView rows={SHOP_SUBS} render={shop_html} frame={frame} />;
    case "auslagen":
      return <ExpensesScreen />;
    case "bestellungen":
      return <OrdersScreen />;
    case "tasks":
      return <HtmlContent html={frame_html(tasks_html)} />;
    case "userverwaltung":
      return <SubTabView rows={USERS_SUBS} render={users_html} frame={frame} />;
    case "system":
      return <SubTabView rows={SYSTEM_SUBS} render={system_html} frame={frame} />;
    case "ssh":
      return <SshScreen frame={frame} />;
    case "profil":
      return <ProfileScreen />;
    default:
      return <p class="hint pad">—</p>;
  }
}

/** What the page shows once a user is signed in. */
export function DashboardFrame(props: { user: string }) {
  // Every cell notifies on every write, also of an equal value: a click on the active tab
  // rebuilds its content from nothing.
  const [latest_frame, set_latest_frame] = createSignal<GatewayState | undefined>(undefined, { equals: false });
  const [frame_count, set_frame_count] = createSignal(0, { equals: false });
  const [stream_error, set_stream_error] = createSignal<string | undefined>(undefined, { equals: false });
  const [active_tab, set_active_tab] = createSignal("uebersicht", { equals: false });
  const user = untrack(() => props.user);

  onMount(() => install_stream_listeners({ set_latest_frame, frame_count, set_frame_count, set_stream_error }));

  // Built anew, and the old content disposed with all its state, whenever the tab is set.
  const content = createMemo(
    () => {
      const tab = active_tab();
      return untrack(() => dashboard_content(tab, latest_frame));
    },
    undefined,
    { equals: false },
  );

  const live = () => frame_count() > 0;

  return (
    <div class="shell">
      <header class="dash-head">
        <div class="brand">
          <div class="wordmark">QUORVEL</div>
          <span class="appver" title="laufende Version">
            v{APP_VERSION}
          </span>
        </div>
        <div class="livebar">
          <span class={live() ? "dot on" : "dot"} />
          {translate(live() ? "head.live" : "head.connecting")}
        </div>
        <span class="wer">{user}</span>
      </header>
      <TabBar class="tabs" button="tab" rows={TABS} is_active={(id) => active_tab() === id} choose={set_active_tab} />
      <Show when={stream_error() !== undefined}>
        <p class="err">{stream_error()}</p>
      </Show>
      {content()}
      <div id="toast" class="toast" />
    </div>
  );
}
