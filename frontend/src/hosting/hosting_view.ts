// The Hosting tab's two screens: the hosted components (`hosting` and any other id) and the
// containers with their stacks (`hosting_docker`), each as one HTML text, and their sub-tabs
// (`HOSTING_TABS`).

import type { TabRow } from "../app/TabBar";
import { format_bytes, format_rate } from "../format/rate";
import { one_decimal } from "../format/decimals";
import { format_duration } from "../format/time";
import type { TextKey } from "../i18n/table";
import { translate } from "../i18n/translate";
import { html, type Html } from "../markup/html";
import { count_of, filled_text_of, flag_of, list_of, measure_of, text_of, time_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";

const hint = (key: TextKey): Html => html`<p class="hint">${translate(key)}</p>`;
const is_running = (record: JsonValue) => text_of(record, "z") === "running";

function service_load(service: JsonValue, kind: string | undefined): string {
  if (kind === "wasi") return one_decimal(measure_of(service, "calls")) + translate("host.calls");
  return flag_of(service, "active") ? format_rate(measure_of(service, "rate"), "B/s") : "—";
}

function service_row(service: JsonValue): Html {
  const kind = text_of(service, "kind");
  const [chip, state]: [string, TextKey] = flag_of(service, "active") ? ["on", "state.active"] : ["off", "state.planned"];
  // Upper-cased before escaping: escaping first would turn "&amp;" into "&AMP;".
  return html`<div class="hrow"><span class="h-name">${text_of(service, "name") ?? ""}</span><span class="h-art">${(kind ?? "").toUpperCase()}</span><span class="h-zust"><span class=${`chip ${chip}`}>${translate(state)}</span></span><span class="h-last">${service_load(service, kind)}</span></div>`;
}

function hosting_table(title: string, desc_key: TextKey, services: readonly JsonValue[]): Html {
  const body =
    services.length === 0
      ? hint("host.nothing")
      : html`<div class="hrow hhead"><span>Name</span><span>${translate("col.type")}</span><span>${translate("col.state")}</span><span>${translate("col.load")}</span></div>${services.map(service_row)}`;
  return html`<h3>${title} <span class="sub">${translate(desc_key)}</span></h3><div class="htab">${body}</div>`;
}

function overview(state: GatewayState): Html {
  const services = list_of(state.info, "services");
  const wasi = services.filter((s) => text_of(s, "kind") === "wasi");
  const docker = services.filter((s) => text_of(s, "kind") === "docker");
  const containers = list_of(state.live, "kt");
  const running = containers.filter(is_running).length;
  const stacks = list_of(state.live, "sp").length;
  return html`<section class="view"><h2>${translate("host.h2")} <span class="sub">${translate("host.sub")}</span></h2><div class="kacheln"><div class="kachel"><div class="kachel-l">${translate("host.k.wasi")}</div><div class="kachel-w">${wasi.length}</div></div><div class="kachel"><div class="kachel-l">${translate("host.k.container")}</div><div class="kachel-w">${running} / ${containers.length}</div></div><div class="kachel"><div class="kachel-l">${translate("host.k.stack")}</div><div class="kachel-w">${stacks}</div></div></div>${hosting_table("WASI", "host.wasi.desc", wasi)}${hosting_table("Docker", "host.docker.desc", docker)}</section>`;
}

function stack_row(stack: JsonValue): Html {
  const l = count_of(stack, "l");
  const g = count_of(stack, "g");
  const lamp = is_running(stack) || l === g ? "ok" : "warn";
  return html`<div class="srow"><span class="s-name"><span class=${`dot ${lamp}`}></span>${text_of(stack, "n") ?? ""}</span><span class="s-zust">${text_of(stack, "z") ?? ""}</span><span class="s-mit">${l} / ${g}${translate("host.running_suffix")}</span></div>`;
}

function container_row(c: JsonValue, now: bigint): Html {
  const project = filled_text_of(c, "p");
  const started = time_of(c, "g");
  const uptime = started > 0n && started < now ? format_duration(now - started) : "—";
  const fresh = count_of(c, "nu");
  return html`<div class="krow"><span class="k-name">${text_of(c, "n") ?? ""}${project === undefined ? "" : html`<em>${project}</em>`}</span><span class="k-zust"><span class=${`dot ${is_running(c) ? "ok" : "off"}`}></span>${text_of(c, "z") ?? ""}</span><span class="k-image">${text_of(c, "i") ?? ""}</span><span class="k-zeit">${uptime}</span><span class="k-cpu">${one_decimal(measure_of(c, "c"))} %</span><span class="k-spei">${format_bytes(measure_of(c, "m"))}</span><span class="k-netz">&#8595;${format_rate(measure_of(c, "rr"), "B/s")} &#8593;${format_rate(measure_of(c, "rw"), "B/s")}</span><span class="k-ports">${filled_text_of(c, "po") ?? "—"}</span>${fresh > 0n ? html`<span class="k-neu warn">${fresh}×</span>` : html`<span class="k-neu">—</span>`}</div>`;
}

function docker(state: GatewayState): Html {
  const now = time_of(state.live, "now");
  const containers = list_of(state.live, "kt");
  const stacks = list_of(state.live, "sp");
  let cpu = 0;
  let memory = 0;
  for (const c of containers) {
    cpu += measure_of(c, "c");
    memory += measure_of(c, "m");
  }
  // A sum that is NaN or negative counts as 0.
  if (!(cpu > 0)) cpu = 0;
  const stack_rows = stacks.length === 0 ? hint("host.no_stacks") : stacks.map(stack_row);
  const table =
    containers.length === 0
      ? hint("host.no_containers")
      : html`<div class="krow khead"><span>Name</span><span>${translate("col.state")}</span><span>Image</span><span>${translate("col.uptime")}</span><span>CPU</span><span>${translate("col.mem")}</span><span>${translate("col.net")}</span><span>Ports</span><span>${translate("col.new")}</span></div>${containers.map((c) => container_row(c, now))}`;
  return html`<section class="view"><h2>${translate("host.k.container")} <span class="sub">${translate("host.c.sub")}</span></h2><div class="kacheln"><div class="kachel"><div class="kachel-l">${translate("host.k.container")}</div><div class="kachel-w">${containers.filter(is_running).length} / ${containers.length}</div></div><div class="kachel"><div class="kachel-l">${translate("host.c.cpu_total")}</div><div class="kachel-w">${one_decimal(cpu)} %</div></div><div class="kachel"><div class="kachel-l">${translate("host.c.mem_total")}</div><div class="kachel-w">${format_bytes(memory)}</div></div><div class="kachel"><div class="kachel-l">${translate("host.k.stack")}</div><div class="kachel-w">${stacks.length}</div></div></div><h3>${translate("host.k.stack")}</h3>${stack_rows}<h3>${translate("host.k.container")}</h3><div class="ktab">${table}</div></section>`;
}

/** The Hosting tab's sub-tabs, in bar order: the ids that the view below tells apart. */
export const HOSTING_TABS: readonly TabRow[] = [
  { id: "hosting", label: "sub.hosting.overview" },
  { id: "hosting_docker", label: "sub.hosting.docker" },
];

export function hosting_view(sub: string, state: GatewayState): string {
  return (sub === "hosting_docker" ? docker(state) : overview(state)).text;
}
