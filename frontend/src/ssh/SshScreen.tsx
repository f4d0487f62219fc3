// The SSH tab: root access to a machine of the network, created by the gateway server. Offers
// `SshScreen`. The private key arrives once and lives only in this screen's state: it is gone
// when the tab is left, and it is never written anywhere else.
import { createMemo, createSignal, Index, Show, type Accessor } from "solid-js";
import { call } from "../call/call";
import { is_text, reader, whole } from "../call/read";
import { translate } from "../i18n/translate";
import type { GatewayState } from "../gateway/gateway_state";
import { ssh_hosts, type SshHost } from "./ssh_hosts";

interface GeneratedKey {
  label: string;
  private_key: string;
}

/** Shown when the command answers with something other than the key's text. */
export const NOT_A_KEY = "Unerwartete Antwort: kein Schlüsseltext";

const read_key = reader(() => NOT_A_KEY, (result) => whole(result, { expected: "the key's text", is: is_text }));

export function SshScreen(props: { frame: Accessor<GatewayState | undefined> }) {
  // The host whose key is being created. None is kept apart from every host name: a tunnel
  // without a name has the empty host, and its row must not read as running while nothing runs.
  const [running, set_running] = createSignal<string | undefined>(undefined);
  const [feedback, set_feedback] = createSignal("");
  const [generated, set_generated] = createSignal<GeneratedKey | undefined>(undefined);
  const hosts = createMemo(() => ssh_hosts(props.frame()));

  const create_ssh_access = (entry: SshHost) => {
    set_running(entry.host);
    set_feedback("");
    set_generated(undefined);
    void call("ssh_zugang", { host: entry.host, art: "root", name: "" }, read_key).then((key) => {
      if (key.ok) set_generated({ label: entry.label, private_key: key.value });
      else set_feedback(key.error);
      set_running(undefined);
    });
  };

  return (
    <section class="view">
      <div class="viewhead">
        <p class="sigil">{translate("ssh.sigil")}</p>
        <h2>SSH</h2>
        <p class="lede">{translate("ssh.lede")}</p>
      </div>
      <section class="facet">
        <div class="hrow hhead">
          <span>{translate("ssh.host")}</span>
          <span>{translate("ssh.target")}</span>
          <span />
        </div>
        {/* Rows are kept by position, so a frame never replaces a button under the pointer. */}
        <Index each={hosts()}>
          {(entry) => (
            <div class="hrow">
              <span class="h-name">{entry().label}</span>
              <span class="h-art">{entry().host}</span>
              <span>
                <button
                  class="chip"
                  disabled={entry().host === "localhost" || running() === entry().host}
                  onClick={() => create_ssh_access(entry())}
                >
                  {translate(running() === entry().host ? "ssh.gen_running" : "ssh.gen")}
                </button>
              </span>
            </div>
          )}
        </Index>
      </section>
      <Show when={feedback() !== ""}>
        <p style="color:var(--rot,#f87171)" class="hint">
          {feedback()}
        </p>
      </Show>
      <Show when={generated()}>
        {(key) => (
          <section class="facet">
            <p class="kicker">{`${translate("ssh.key_for")} ${key().label} (root)`}</p>
            <p class="hint">
              {translate("ssh.key_hint_a")}
              {key().label.toLowerCase()}
              {translate("ssh.key_hint_b")}
            </p>
            <textarea
              style="width:100%;font-family:var(--font-mono);font-size:.72rem"
              class="keybox"
              readonly
              rows="14"
              value={key().private_key}
            />
          </section>
        )}
      </Show>
    </section>
  );
}
