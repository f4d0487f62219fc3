import type { Accessor, Setter } from "solid-js";
import { invoke, listen, type HostEvent } from "../bridge";
import { error_text } from "../call/call";
import { read_gateway_state, StateReuse, type GatewayState } from "./gateway_state";

/** The frame's cells of the gateway stream, as the listeners write them. */
export interface StreamCells {
  set_latest_frame: Setter<GatewayState | undefined>;
  frame_count: Accessor<number>;
  set_frame_count: Setter<number>;
  set_stream_error: Setter<string | undefined>;
  /** What the stream keeps from one frame to the next. */
  reuse?: StateReuse;
}

export function on_state_frame(cells: StreamCells, ev: HostEvent): void {
  const state = read_gateway_state(ev?.payload, cells.reuse);
  if (!state) return;
  // Frame first, then the count: readers of the count may rely on the frame being there.
  cells.set_latest_frame(state);
  cells.set_frame_count((cells.frame_count() + 1) >>> 0);
}

export function on_stream_error(cells: StreamCells, ev: HostEvent): void {
  // Without an event object there is no payload to judge: the line stays as it is.
  if (ev === null || typeof ev !== "object") return;
  const payload = ev.payload;
  cells.set_stream_error(typeof payload === "string" ? payload : undefined);
}

/**
 * Subscribes to the stream's two events and starts the stream. The start is queued so that it
 * is sent only after both subscriptions were made and no early frame can be missed. A start that
 * the program refuses shows its text where the stream's own errors show.
 */
export function install_stream_listeners(given: StreamCells): void {
  const cells: StreamCells = { ...given, reuse: given.reuse ?? new StateReuse() };
  queueMicrotask(() => {
    invoke("start_netz_stream", {}).catch((rejection) => cells.set_stream_error(error_text(rejection)));
  });
  listen("netz:state", (ev) => on_state_frame(cells, ev)).catch(() => {});
  listen("netz:error", (ev) => on_stream_error(cells, ev)).catch(() => {});
}
