// The Userverwaltung tab's two screens: the directory's accounts with their lock chips and the
// unlock-all button (`users` and any other id), and the groups (`users_gruppen`); their sub-tabs
// are `USERS_TABS`.

import type { TabRow } from "../app/TabBar";
import type { TextKey } from "../i18n/table";
import { fill, translate } from "../i18n/translate";
import { html, type Html } from "../markup/html";
import { count_of, filled_text_of, flag_of, list_of, text_of, texts_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";
import { login_list } from "./login_list";

/** The login names of the locked accounts, in list order; absent and empty names skipped. */
export function locked_user_names(users: readonly JsonValue[]): string[] {
  const names: string[] = [];
  for (const u of users) {
    const name = filled_text_of(u, "an");
    if (!flag_of(u, "ak") && name !== undefined) names.push(name);
  }
  return names;
}

function organisation(user: JsonValue): string {
  const dept = text_of(user, "ab") ?? "";
  const pos = text_of(user, "po") ?? "";
  const has_dept = dept.trim() !== "";
  const has_pos = pos.trim() !== "";
  if (has_dept && has_pos) return `${dept} · ${pos}`;
  if (has_dept) return dept;
  if (has_pos) return pos;
  return "—";
}

export function user_row(user: JsonValue): Html {
  const usable = flag_of(user, "ak");
  const login = text_of(user, "an") ?? "";
  const groups = texts_of(user, "gr");
  const [lamp, lamp_title, chip, chip_title, chip_text]: [string, TextKey, string, TextKey, TextKey] = usable
    ? ["ok", "user.usable", "chip block on", "user.active_title", "state.active"]
    : ["off", "user.locked_title", "chip block", "user.locked_title2", "user.locked"];
  return html`<div class="brow"><span class="b-name"><span class=${`dot ${lamp}`} title=${translate(lamp_title)}></span><span class="b-nm">${text_of(user, "az") ?? ""}</span></span><span class="b-login">${login}</span><span class="b-mail">${filled_text_of(user, "em") ?? "—"}</span><span class="b-rolle">${filled_text_of(user, "ro") ?? "—"}</span><span class="b-org">${organisation(user)}</span><span class="b-grp">${groups.length === 0 ? "—" : groups.map((g) => html`<span class="gtag">${g}</span>`)}</span><span class="b-akt"><button class=${chip} type="button" data-zqn-aktiv=${login} title=${translate(chip_title)}>${translate(chip_text)}</button></span></div>`;
}

function users(state: GatewayState): Html {
  const list = list_of(state.live, "nu");
  const locked = locked_user_names(list);
  const unlock_all =
    locked.length === 0
      ? ""
      : html`<button class="mini add" type="button" data-zqn-entsperren=${login_list(locked)} title=${fill(translate("user.unlock_all_title"), locked.length)}>${fill(translate("user.unlock_all"), locked.length)}</button>`;
  const rows = list.length === 0 ? html`<p class="hint">${translate("user.none")}</p>` : list.map(user_row);
  return html`<section class="view"><div class="viewhead"><p class="sigil">Quillon</p><h2>${translate("user.h2u")}</h2><p class="lede">${translate("user.ledeu")}</p></div><section class="facet wide"><div class="dns-neu">${unlock_all}</div><div class="brow kopf"><span>Name</span><span>${translate("col.login")}</span><span>${translate("col.email")}</span><span>${translate("col.role")}</span><span>${translate("col.org")}</span><span>${translate("col.groups")}</span><span>${translate("col.action")}</span></div><div class="btable">${rows}</div><p class="hint">${translate("user.hint")}</p></section></section>`;
}

export function group_row(group: JsonValue): Html {
  const tag = flag_of(group, "g")
    ? html`<span class="t-fest" title=${translate("user.protected_title")}>${translate("user.protected")}</span>`
    : "";
  return html`<div class="grow"><span class="g-name"><span class="g-nm">${text_of(group, "n") ?? ""}</span>${tag}</span><span class="g-besch">${filled_text_of(group, "b") ?? "—"}</span><span class="g-mit">${count_of(group, "m")}</span></div>`;
}

function groups(state: GatewayState): Html {
  const list = list_of(state.live, "gr");
  const rows = list.length === 0 ? html`<p class="hint">${translate("user.no_groups")}</p>` : list.map(group_row);
  return html`<section class="view"><div class="viewhead"><p class="sigil">Quillon</p><h2>${translate("user.h2g")}</h2><p class="lede">${translate("user.ledeg")}</p></div><section class="facet wide"><div class="grow kopf"><span>${translate("col.group")}</span><span>${translate("col.desc")}</span><span>${translate("col.members")}</span></div><div class="gtable">${rows}</div></section></section>`;
}

/** The Userverwaltung tab's sub-tabs, in bar order: the ids that the view below tells apart. */
export const USERS_TABS: readonly TabRow[] = [
  { id: "users", label: "sub.users.users" },
  { id: "users_gruppen", label: "sub.users.groups" },
];

export function users_view(sub: string, state: GatewayState): string {
  return (sub === "users_gruppen" ? groups(state) : users(state)).text;
}
