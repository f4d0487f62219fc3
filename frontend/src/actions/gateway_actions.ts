// The gateway screens' buttons. Offers `on_action_click`, the one click listener of a gateway
// content element, which turns a click on a button with a data attribute into a gateway action,
// and `send_gateway_action`, which sends one through `app_action` and shows the outcome as a
// notice. Nothing is reloaded: a later frame shows the change.

import { show_toast } from "../app/show_toast";
import { rejection_text } from "../bridge";
import { call } from "../call/call";
import { ignored } from "../call/read";
import { logins_in } from "../users/login_list";
import { is_ipv4 } from "./ipv4";

export type GatewayAction =
  | { action: "dns_block_add" | "dns_block_remove"; domain: string }
  | { action: "dns_block_toggle"; domain: string; aktiv: boolean }
  | { action: "dns_host_set"; name: string; ip: string }
  | { action: "dns_host_remove"; name: string }
  | { action: "quillon_user_aktiv"; name: string; aktiv: boolean };

const ACTION_SELECTOR =
  "[data-block],[data-blockdel],[data-blockadd],[data-hostadd],[data-hostdel],[data-zqn-aktiv],[data-zqn-entsperren]";

export async function send_gateway_action(req: GatewayAction): Promise<void> {
  let args: object;
  try {
    // What the bridge carries is JSON: a request that does not convert is not sent.
    args = JSON.parse(JSON.stringify({ req })) as object;
  } catch {
    show_toast("Interner Fehler", false);
    return;
  }
  const sent = await call("app_action", args, ignored, (rejected) => rejection_text(rejected, "unbekannt"));
  if (sent.ok) show_toast("Übernommen", true);
  else show_toast(`Fehler: ${sent.error}`, false);
}

function input(id: string): HTMLInputElement | null {
  const el = document.getElementById(id);
  return el instanceof HTMLInputElement ? el : null;
}

const trimmed_value = (id: string) => input(id)?.value.trim() ?? "";

/** Reads the button's attributes and sends the action its first matching rule names. */
export function on_action_click(ev: Event): void {
  const target = ev.target;
  if (!(target instanceof Element)) return;
  const el = target.closest(ACTION_SELECTOR);
  if (!el) return;
  const attr = (name: string) => el.getAttribute(name) ?? "";
  const aktiv = !el.classList.contains("on");

  if (el.hasAttribute("data-blockdel")) {
    void send_gateway_action({ action: "dns_block_remove", domain: attr("data-blockdel") });
  } else if (el.hasAttribute("data-blockadd")) {
    const domain = trimmed_value("blk-dom");
    if (domain === "") return;
    void send_gateway_action({ action: "dns_block_add", domain });
    const field = input("blk-dom");
    if (field) field.value = "";
  } else if (el.hasAttribute("data-hostdel")) {
    void send_gateway_action({ action: "dns_host_remove", name: attr("data-hostdel") });
  } else if (el.hasAttribute("data-hostadd")) {
    const name = trimmed_value("host-name");
    const ip = trimmed_value("host-ip");
    if (name === "" || ip === "") return show_toast("Name und IPv4 angeben", false);
    if (!is_ipv4(ip)) return show_toast("Keine gültige IPv4-Adresse", false);
    void send_gateway_action({ action: "dns_host_set", name, ip });
    const field = input("host-name");
    if (field) field.value = "";
  } else if (el.hasAttribute("data-block")) {
    void send_gateway_action({ action: "dns_block_toggle", domain: attr("data-block"), aktiv });
  } else if (el.hasAttribute("data-zqn-aktiv")) {
    void send_gateway_action({ action: "quillon_user_aktiv", name: attr("data-zqn-aktiv"), aktiv });
  } else {
    // one action per locked login, each exactly as the frame gave it
    for (const name of logins_in(attr("data-zqn-entsperren"))) {
      void send_gateway_action({ action: "quillon_user_aktiv", name, aktiv: true });
    }
  }
}
