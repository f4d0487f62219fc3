// The Tasks screen: the gateway's recurring tasks with their state, rate and last and next
// run, as one HTML text.

import { relative_time } from "../format/time";
import { translate } from "../i18n/translate";
import { html, type Html } from "../markup/html";
import { count_of, filled_text_of, flag_of, list_of, text_of, time_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";

const failed = (task: JsonValue) => !flag_of(task, "e") && time_of(task, "zl") > 0n;

function chip(task: JsonValue): Html {
  const [cls, text] = flag_of(task, "l")
    ? ["warn", `${translate("state.running")} …`]
    : !flag_of(task, "a")
      ? ["off", translate("state.paused")]
      : time_of(task, "zl") === 0n
        ? ["", translate("state.waiting")]
        : !flag_of(task, "e")
          ? ["warn", translate("state.error")]
          : ["on", translate("state.ready")];
  return html`<span class=${`chip ${cls}`}>${text}</span>`;
}

/** "alle 2 h": the largest unit that divides the interval evenly. */
export function task_rate(task: JsonValue): string {
  if (!flag_of(task, "au")) return translate("task.manual");
  const s = count_of(task, "tk");
  const prefix = translate("takt.prefix");
  if (s >= 86400n && s % 86400n === 0n) return `${prefix}${s / 86400n} d`;
  if (s >= 3600n && s % 3600n === 0n) return `${prefix}${s / 3600n} h`;
  if (s >= 60n && s % 60n === 0n) return `${prefix}${s / 60n} min`;
  return `${prefix}${s} s`;
}

function task_row(task: JsonValue, now: bigint): Html {
  const next = flag_of(task, "a") && flag_of(task, "au") ? relative_time(time_of(task, "na"), now, true) : "—";
  return html`<div class="arow"><span class="a-name" title=${text_of(task, "zw") ?? ""}>${text_of(task, "n") ?? ""}<em>${text_of(task, "f") ?? ""} · ${text_of(task, "d") ?? ""}</em></span><span class="a-zust">${chip(task)}</span><span class="a-takt">${task_rate(task)}</span><span class="a-zeit">${relative_time(time_of(task, "zl"), now)}</span><span class="a-zeit">${next}</span><span class=${`a-meld${failed(task) ? " warn" : ""}`}>${filled_text_of(task, "me") ?? "—"}</span></div>`;
}

export function tasks_view(state: GatewayState): string {
  const tasks = list_of(state.live, "tk");
  const now = time_of(state.live, "now");
  const table =
    tasks.length === 0
      ? html`<p class="hint">${translate("task.none")}</p>`
      : html`<div class="arow ahead"><span>Task</span><span>${translate("col.state")}</span><span>${translate("col.rate")}</span><span>${translate("col.last")}</span><span>${translate("col.next")}</span><span>${translate("col.result")}</span></div>${tasks.map((t) => task_row(t, now))}`;
  return html`<section class="view"><h2>Tasks <span class="sub">${translate("task.sub")}</span></h2><div class="kacheln"><div class="kachel"><div class="kachel-l">${translate("task.k.registered")}</div><div class="kachel-w">${tasks.length}</div></div><div class="kachel"><div class="kachel-l">${translate("task.k.paused")}</div><div class="kachel-w">${tasks.filter((t) => !flag_of(t, "a")).length}</div></div><div class="kachel"><div class="kachel-l">${translate("task.k.errors")}</div><div class="kachel-w">${tasks.filter(failed).length}</div></div></div><div class="atab">${table}</div></section>`.text;
}

