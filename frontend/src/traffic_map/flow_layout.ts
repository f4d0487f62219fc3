// Where the traffic map puts its rows, in map units (the map is 900 wide). Offers `FlowLayout`
// and `flow_layout`: pure numbers from the sizes of the three right-hand columns.

export interface FlowLayout {
  /** y of each guest of the office column. */
  guests: number[];
  /** y of each listed tunnel. */
  tunnels: number[];
  /** y of each flow node (devices, containers, modules, services). */
  nodes: number[];
  office: number;
  home: number;
  site: number;
  /** The viewBox height. */
  height: number;
}

const ROW = 27; // between two small nodes
const TUNNEL_ROW = 40;

/** The rows for `guests` office guests, `tunnels` listed tunnels and `nodes` flow nodes. */
export function flow_layout(guests: number, tunnels: number, nodes: number): FlowLayout {
  const g = ROW * Math.max(guests - 1, 0);
  const d = ROW * Math.max(nodes - 1, 0);
  const last = tunnels > 0 ? 110 + g + TUNNEL_ROW * (tunnels - 1) : 58 + g;
  const home = last + 52 + d / 2;
  const site = home + 46;
  const tall = [last + 52 + d, site, 140].filter((v) => !Number.isNaN(v));
  return {
    guests: Array.from({ length: guests }, (_, i) => 58 + ROW * i),
    tunnels: Array.from({ length: tunnels }, (_, k) => 110 + g + TUNNEL_ROW * k),
    nodes: Array.from({ length: nodes }, (_, j) => last + 52 + ROW * j),
    office: 58 + g / 2,
    home,
    site,
    height: Math.max(...tall) + 30,
  };
}
