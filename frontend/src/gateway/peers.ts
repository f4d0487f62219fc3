// The machines at the far ends of the gateway's tunnels, as this installation knows them. Offers
// `PEERS` (tunnel peer address, display name, SSH host name), the fixed names of the office server
// and of the remote site, and the public addresses the traffic map shows.

export interface Peer {
  /** The peer's address in the tunnel network, as a tunnel's name gives it. */
  address: string;
  /** The name the map shows for the tunnel. */
  name: string;
  /** The host name SSH access is created for. */
  host: string;
}

/** The office server. */
export const OFFICE_SERVER = "Morrack";
/** The office server's host name among the topology nodes. */
export const OFFICE_NODE = "morrack";
/** The remote site. */
export const REMOTE_SITE = "Brenzfeld";

export const PEERS: readonly Peer[] = [
  { address: "10.66.0.2", name: OFFICE_SERVER, host: "morrack" },
  { address: "10.66.0.11", name: "vrena", host: "vrena" },
  { address: "10.66.0.12", name: "tolk", host: "tolk" },
  { address: "10.66.0.13", name: "ysmir", host: "ysmir" },
];

/** The home gateway's public address. */
export const HOME_ADDRESS = "198.51.100.23";
/** The remote site's public address. */
export const REMOTE_SITE_ADDRESS = "203.0.113.40";
