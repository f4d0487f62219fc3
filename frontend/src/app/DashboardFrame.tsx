import { createMemo, createSignal, onMount, Show, untrack } from "solid-js";
import type { GatewayState } from "../gateway/gateway_state";
import { install_stream_listeners } from "../gateway/intake";
import { translate } from "../i18n/translate";
import { SCREENS } from "./screens";
import { TabBar } from "./TabBar";

export const APP_VERSION = __QUORVEL_VERSION__;

/** What the page shows once a user is signed in. */
export function DashboardFrame(props: { user: string }) {
  // Every cell notifies on every write, also of an equal value: a click on the active tab
  // rebuilds its content from nothing.
  const [latest_frame, set_latest_frame] = createSignal<GatewayState | undefined>(undefined, { equals: false });
  const [frame_count, set_frame_count] = createSignal(0, { equals: false });
  const [stream_error, set_stream_error] = createSignal<string | undefined>(undefined, { equals: false });
  const [active_screen, set_active_screen] = createSignal(SCREENS[0], { equals: false });
  const user = untrack(() => props.user);

  onMount(() => install_stream_listeners({ set_latest_frame, frame_count, set_frame_count, set_stream_error }));

  // Built anew, and the old content disposed with all its state, whenever the tab is set.
  const content = createMemo(
    () => {
      const screen = active_screen();
      return untrack(() => screen.view(latest_frame));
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
      <TabBar
        class="tabs"
        button="tab"
        rows={SCREENS}
        is_active={(screen) => active_screen().id === screen.id}
        choose={set_active_screen}
      />
      <Show when={stream_error() !== undefined}>
        <p class="err">{stream_error()}</p>
      </Show>
      {content()}
      <div id="toast" class="toast" />
    </div>
  );
}
