// The Shop tab's four screens from the gateway's mirror of the shop journal: orders (`shop`
// and any other id), products (`shop_produkte`), the capture (`shop_erfassung`) and DATEV
// (`shop_datev`), each as one HTML text, and their sub-tabs (`SHOP_TABS`).

import type { TabRow } from "../app/TabBar";
import { relative_time } from "../format/time";
import type { TextKey } from "../i18n/table";
import { fill, translate } from "../i18n/translate";
import { current_language, type Language } from "../i18n/language";
import { Html, html, html_escape } from "../markup/html";
import { count_of, filled_text_of, flag_of, list_of, member_of, text_of, texts_of, time_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import { is_object, type JsonObject, type JsonValue } from "../gateway/json/value";

type Chip = readonly [cls: string, key: TextKey];

const PAYMENT: ReadonlyMap<string, Chip> = new Map([
  ["PAID", ["on", "shop.pay.paid"]],
  ["AWAITING_PAYMENT", ["warn", "shop.pay.awaiting"]],
  ["PARTIALLY_REFUNDED", ["warn", "shop.pay.partial"]],
  ["REFUNDED", ["off", "shop.pay.refunded"]],
  ["CANCELLED", ["off", "shop.pay.cancelled"]],
  ["INCOMPLETE", ["off", "shop.pay.incomplete"]],
]);

const SHIPPING: ReadonlyMap<string, Chip> = new Map([
  ["DELIVERED", ["on", "shop.ship.delivered"]],
  ["SHIPPED", ["on", "shop.ship.shipped"]],
  ["OUT_FOR_DELIVERY", ["on", "shop.ship.out"]],
  ["READY_FOR_PICKUP", ["warn", "shop.ship.pickup"]],
  ["PROCESSING", ["warn", "shop.ship.processing"]],
  ["RETURNED", ["off", "shop.ship.returned"]],
  ["WILL_NOT_DELIVER", ["off", "shop.ship.no"]],
  ["AWAITING_PROCESSING", ["", "shop.ship.awaiting"]],
]);

/** The chip of a state word; unknown words, compared exactly, give an empty class and "—". */
function state_chip(table: ReadonlyMap<string, Chip>, word: string | undefined): [string, string] {
  const found = word === undefined ? undefined : table.get(word);
  return found ? [found[0], translate(found[1])] : ["", "—"];
}

const hint = (text: string): Html => html`<p class="hint">${text}</p>`;
const or_dash = (record: JsonValue, key: string) => filled_text_of(record, key) ?? "—";

function tile(label: string, value: string | number | bigint): Html {
  return html`<div class="tile"><p class="tlab">${label}</p><p class="tnum">${value}</p></div>`;
}

function view(h2: TextKey, lede: TextKey, tiles: Html[], body: Html): Html {
  return html`<section class="view"><div class="viewhead"><p class="sigil">Ustrel</p><h2>${translate(h2)}</h2><p class="lede">${translate(lede)}</p></div><div class="tiles">${tiles}</div><section class="facet wide">${body}</section></section>`;
}

function items(order: JsonValue): string {
  const positions = list_of(order, "po");
  if (positions.length === 0) return "—";
  const first = positions[0];
  return `${count_of(first, "m")} × ${text_of(first, "n") ?? ""}${positions.length > 1 ? translate("shop.more") : ""}`;
}

/** A link only for an address that starts with http:// or https:// (blanks and case aside). */
function tracking(order: JsonValue): Html | string {
  const number = filled_text_of(order, "tr");
  if (number === undefined) return "—";
  const url = text_of(order, "tu") ?? "";
  const scheme = url.trim().replace(/[A-Z]/g, (c) => c.toLowerCase());
  if (scheme.startsWith("http://") || scheme.startsWith("https://")) {
    return html`<a href=${url} target="_blank" rel="noreferrer">${number}</a>`;
  }
  return number;
}

/** An order's row up to its relative time: all of it that stays while the clock moves on. */
function order_row_head(order: JsonValue, currency: string): string {
  const [pay_cls, pay] = state_chip(PAYMENT, text_of(order, "za"));
  const [ship_cls, ship] = state_chip(SHIPPING, text_of(order, "ve"));
  return html`<tr><td><b>${text_of(order, "nr") ?? ""}</b><div class="klein">${text_of(order, "be") ?? ""}</div></td><td>${text_of(order, "ku") ?? ""}<div class="klein">${text_of(order, "ma") ?? ""}</div></td><td>${items(order)}</td><td class="r">${text_of(order, "bt") ?? ""} ${currency}</td><td><span class=${`chip ${pay_cls}`}>${pay}</span></td><td><span class=${`chip ${ship_cls}`}>${ship}</span><div class="klein">${text_of(order, "va") ?? ""}</div></td><td>${tracking(order)}</td><td>${or_dash(order, "re")}<div class="klein">`.text;
}

// The heads of the orders as read: a stream takes an unchanged order list over from the frame
// before (the same values), so from one frame to the next only the relative times are written
// anew. Read values never change; the head depends on the currency and the language besides.
const row_heads = new WeakMap<JsonObject, { currency: string; language: Language; head: string }>();

function kept_row_head(order: JsonValue, currency: string): string {
  if (!is_object(order)) return order_row_head(order, currency);
  const language = current_language();
  const kept = row_heads.get(order);
  if (kept !== undefined && kept.currency === currency && kept.language === language) return kept.head;
  const head = order_row_head(order, currency);
  row_heads.set(order, { currency, language, head });
  return head;
}

export function shop_order_row(order: JsonValue, currency: string, now: bigint): Html {
  return new Html(`${kept_row_head(order, currency)}${html_escape(relative_time(time_of(order, "ef"), now))}</div></td></tr>`);
}

function orders(shop: JsonValue, now: bigint): Html {
  const list = list_of(shop, "b");
  const body = !flag_of(shop, "ok")
    ? hint(fill(translate("shop.not_setup"), text_of(shop, "gr") ?? ""))
    : list.length === 0
      ? hint(translate("shop.no_orders"))
      : html`<div class="karte"><table class="gitter"><thead><tr><th>${translate("col.order")}</th><th>${translate("col.customer")}</th><th>${translate("col.items")}</th><th class="r">${translate("col.amount")}</th><th>${translate("col.payment")}</th><th>${translate("col.shipping")}</th><th>${translate("col.shipment")}</th><th>${translate("col.invoice")}</th></tr></thead><tbody>${list.map((o) => shop_order_row(o, text_of(shop, "w") ?? "", now))}</tbody></table></div>`;
  const awaiting = list.filter((o) => text_of(o, "za") === "AWAITING_PAYMENT").length;
  const transit = list.filter((o) => {
    const ve = text_of(o, "ve");
    return ve === "SHIPPED" || ve === "OUT_FOR_DELIVERY";
  }).length;
  const tiles = [
    tile(translate("shop.h2.orders"), list.length),
    tile(translate("shop.pay.awaiting"), awaiting),
    tile(translate("shop.t.transit"), transit),
    tile(translate("shop.t.last"), relative_time(time_of(shop, "lauf"), now)),
  ];
  return view("shop.h2.orders", "shop.lede.orders", tiles, body);
}

export function shop_product_row(product: JsonValue): Html {
  const image = filled_text_of(product, "bi");
  const [cls, state] = flag_of(product, "ak") ? ["on", translate("state.active")] : ["off", translate("shop.prod.off")];
  const tax = filled_text_of(product, "st");
  return html`<tr><td>${image === undefined ? "—" : html`<img class="pbild" src=${image} alt="" loading="lazy">`}</td><td><b>${or_dash(product, "sk")}</b></td><td>${text_of(product, "n") ?? ""}<div class="klein">${or_dash(product, "ka")}</div></td><td><span class=${`chip ${cls}`}>${state}</span></td><td class="r">${or_dash(product, "pr")}</td><td class="r">${or_dash(product, "ei")}</td><td class="r">${or_dash(product, "mg")}</td><td class="r">${or_dash(product, "be")}</td><td class="r">${tax === undefined ? "—" : `${tax} %`}</td></tr>`;
}

function products(shop: JsonValue, now: bigint): Html {
  const list = list_of(shop, "p");
  const body =
    list.length === 0
      ? hint(translate("shop.no_catalog"))
      : html`<div class="karte"><table class="gitter"><thead><tr><th></th><th>SKU</th><th>${translate("col.product")}</th><th>${translate("col.state")}</th><th class="r">VK</th><th class="r">EK</th><th class="r">${translate("col.margin")}</th><th class="r">${translate("col.stock")}</th><th class="r">${translate("col.tax")}</th></tr></thead><tbody>${list.map(shop_product_row)}</tbody></table></div>`;
  const tiles = [
    tile(translate("shop.h2.products"), list.length),
    tile(translate("shop.t.active"), list.filter((p) => flag_of(p, "ak")).length),
    tile(translate("shop.t.last"), relative_time(time_of(shop, "plauf"), now)),
  ];
  return view("shop.h2.products", "shop.lede.products", tiles, body);
}

function capture(shop: JsonValue): Html {
  const findings = texts_of(shop, "bef");
  const body =
    findings.length === 0
      ? hint(translate("shop.no_issues"))
      : html`<ul class="warnliste">${findings.map((f) => html`<li>${f}</li>`)}</ul>`;
  return html`<section class="view"><div class="viewhead"><p class="sigil">Ustrel</p><h2>${translate("shop.h2.capture")}</h2><p class="lede">${translate("shop.lede.capture")}</p></div><div class="tiles">${[
    tile(translate("shop.t.journal"), count_of(shop, "zl")),
    tile(translate("col.invoices"), count_of(shop, "re")),
    tile(translate("shop.t.cancellations"), count_of(shop, "st")),
    tile(translate("shop.t.no_invoice"), count_of(shop, "oh")),
  ]}</div>${body}</section>`;
}

function datev(shop: JsonValue): Html {
  return html`<section class="view"><div class="viewhead"><p class="sigil">Ustrel</p><h2>DATEV</h2><p class="lede">${translate("shop.lede.datev")}</p></div>${hint(translate(flag_of(shop, "ok") ? "shop.datev.desc" : "shop.no_access"))}</section>`;
}

/** The Shop tab's sub-tabs, in bar order: the ids that the view below tells apart. */
export const SHOP_TABS: readonly TabRow[] = [
  { id: "shop", label: "sub.shop.orders" },
  { id: "shop_produkte", label: "sub.shop.products" },
  { id: "shop_erfassung", label: "sub.shop.capture" },
  { id: "shop_datev", label: "sub.shop.datev" },
];

export function shop_view(sub: string, state: GatewayState): string {
  const shop = member_of(state.live, "shop") ?? null;
  const now = time_of(state.live, "now");
  switch (sub) {
    case "shop_produkte":
      return products(shop, now).text;
    case "shop_erfassung":
      return capture(shop).text;
    case "shop_datev":
      return datev(shop).text;
    default:
      return orders(shop, now).text;
  }
}
