// The Netzwerk tab's "Flow Chart": four tiles of totals and the traffic map with its particles.
// Offers `FlowMapView`. The SVG is rebuilt only when the map's topology changes; every frame
// hands its rates to the particle script, which moves the stroke widths and particles.
import { createEffect, createMemo, createRenderEffect, onCleanup, untrack, type Accessor } from "solid-js";
import { format_rate } from "../format/rate";
import type { GatewayState } from "../gateway/gateway_state";
import { flow_feed, flow_model, topology_key } from "./flow_model";
import { flow_svg } from "./flow_svg";
import { netzfx } from "./netzfx";

function Tile(props: { title: string; value: string; foot: string }) {
  return (
    <div class="tile">
      <p class="tlab">{props.title}</p>
      <p class="tnum">{props.value}</p>
      <p class="tfoot">{props.foot}</p>
    </div>
  );
}

export function FlowMapView(props: { frame: Accessor<GatewayState | undefined> }) {
  const model = createMemo(() => {
    const state = props.frame();
    return state ? flow_model(state) : undefined;
  }, undefined, { equals: false });
  const key = createMemo(() => topology_key(model()));
  // Subscribed to the topology only: rates, classes and labels are those of the frame on which
  // the topology last changed; the particle script keeps the widths current.
  const svg = createMemo(() => {
    key();
    const m = untrack(model);
    return m ? flow_svg(m) : "";
  });
  const totals = () => model()?.totals ?? { rx: 0, tx: 0, endpoints: 0, active: 0 };

  createEffect(() => {
    const m = model();
    if (!m) return;
    try {
      netzfx()?.apply(flow_feed(m));
    } catch {
      // The animation is decoration: its failure must not stop the view.
    }
  });

  // Once the browser has inserted a new SVG, the script reads it on the next animation frame.
  // Reading a map forgets the rates; they are handed over again at once, or a network whose
  // topology changes with every frame (more than 96 devices) would never show a particle.
  let pending = 0;
  createEffect(() => {
    svg();
    if (pending) cancelAnimationFrame(pending);
    pending = requestAnimationFrame(() => {
      pending = 0;
      const api = netzfx();
      const m = untrack(model);
      try {
        api?.start();
        if (m) api?.apply(flow_feed(m));
      } catch {
        // As above: the view stands without its animation.
      }
    });
  });
  onCleanup(() => {
    if (pending) cancelAnimationFrame(pending);
    netzfx()?.stop();
  });

  const holder = (<div class="mapholder" />) as HTMLDivElement;
  let shown: string | undefined;
  createRenderEffect(() => {
    const text = svg();
    if (text === shown) return;
    shown = text;
    holder.innerHTML = text;
  });

  return (
    <section class="view">
      <div class="viewhead">
        <p class="sigil">Kelvaro · Zovizuri</p>
        <h2>Netz</h2>
        <p class="lede">Wer bewegt gerade wie viel — zugestellt, nicht abgefragt.</p>
      </div>
      <div class="tiles">
        <Tile title="Herunter" value={format_rate(totals().rx, "B/s")} foot="alles zusammen" />
        <Tile title="Hinauf" value={format_rate(totals().tx, "B/s")} foot="alles zusammen" />
        <Tile title="Endpunkte" value={String(totals().endpoints)} foot="Geräte · Tunnel · Container" />
        <Tile title="Aktiv" value={String(totals().active)} foot="bewegen gerade Daten" />
      </div>
      <section class="facet wide">
        <p class="kicker">Topologie</p>
        <div class="karte">
          <div class="mapwrap">
            {holder}
            <canvas class="mapfx" id="netzcanvas" aria-hidden="true" />
          </div>
        </div>
        <div class="lgs">
            <span class="lg">
              <i style="background:rgb(125,211,252)" />
              herunter
            </span>
            <span class="lg">
              <i style="background:rgb(248,113,113)" />
              hinauf
            </span>
            <span class="lg">
              1 Partikel = <b id="nz-quant">1.0 kB</b>
            </span>
        </div>
      </section>
    </section>
  );
}
