// The machines the SSH tab offers root access to. Offers `SshHost` and `ssh_hosts`.
import { member_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import { PEERS, REMOTE_SITE } from "../gateway/peers";

export interface SshHost {
  /** The machine's name as shown. */
  label: string;
  /** The target sent with the request. */
  host: string;
}

const GATEWAY: SshHost = { label: "Miravex", host: "localhost" };

// Tunnel name -> entry: the peers by their tunnel address, and the site by its name.
const HOST_TABLE = new Map<string, SshHost>([
  ...PEERS.map((p): [string, SshHost] => [p.address, { label: p.name, host: p.host }]),
  [REMOTE_SITE, { label: REMOTE_SITE, host: REMOTE_SITE.toLowerCase() }],
]);

/**
 * The gateway itself, then one entry per tunnel of the frame in its order: a known tunnel by
 * the host table, any other by its name (lower-cased as the target). Empty before the first frame.
 */
export function ssh_hosts(state: GatewayState | undefined): SshHost[] {
  if (!state) return [];
  const tunnels = member_of(state.info, "tunnels");
  if (!Array.isArray(tunnels)) return [GATEWAY];
  return [
    GATEWAY,
    ...tunnels.map((t) => {
      const name = text_of(t, "name") ?? "";
      return HOST_TABLE.get(name) ?? { label: name, host: name.toLowerCase() };
    }),
  ];
}
