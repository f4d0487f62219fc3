// The DNS screens of the Netzwerk tab: status, the local zones with the host form, and the
// block list with its form. The buttons carry data attributes for the delegated click handler.

import { html, type Html } from "../markup/html";
import { count_of, flag_of, list_of, text_of } from "../gateway/frame_read";
import type { GatewayState } from "../gateway/gateway_state";
import type { JsonValue } from "../gateway/json/value";

export function dns_status_view(state: GatewayState): Html {
  const { live, info } = state;
  const block = list_of(live, "block");
  const policy = flag_of(live, "policy") ? html`<span class="dot ok"></span>aktiv` : html`<span class="dot off"></span>Fallback`;
  return html`<section class="view"><div class="viewhead"><p class="sigil">Olvenne · Praxil</p><h2>DNS · Status</h2><p class="lede">Auflösung und Filterwirkung auf einen Blick.</p></div><div class="grid"><section class="facet"><p class="kicker">Olvenne · Resolver</p><div class="row"><span class="k">Upstream</span><span class="v">${text_of(info, "upstream") ?? ""}</span></div><div class="row"><span class="k">Lokale Zone</span><span class="v">${text_of(info, "zone") ?? ""}</span></div><div class="row"><span class="k">Anfragen</span><span class="v">${count_of(live, "total")}</span></div></section><section class="facet"><p class="kicker">Praxil · Filter</p><div class="stat"><span class="num">${count_of(live, "blocked")}</span><span class="lbl">geblockt (${text_of(live, "rate") ?? ""}%)</span></div><div class="row"><span class="k">Blockliste</span><span class="v">${block.filter((e) => flag_of(e, "a")).length} von ${block.length} aktiv</span></div><div class="row"><span class="k">WASI-Policy</span><span class="v">${policy}</span></div></section></div></section>`;
}

function origin(source: string | undefined): Html {
  if (source === "statisch") return html`<span class="q fest">fest</span>`;
  if (source === "manuell") return html`<span class="q eigen">eigen</span>`;
  return html`<span class="q dyn">DHCP</span>`;
}

function zone_table(records: readonly JsonValue[], kind: "A" | "PTR"): Html {
  const rows = records.filter((r) => text_of(r, "kind") === kind);
  if (rows.length === 0) return html`<p class="hint">keine Einträge</p>`;
  return html`<div class="zrow zhead"><span>Name</span><span>Typ</span><span>Daten</span><span>Herkunft</span></div>${rows.map((r) => {
    const source = text_of(r, "source");
    const name = text_of(r, "name") ?? "";
    const del =
      kind === "A" && source === "manuell"
        ? html`<button class="bdel" type="button" data-hostdel=${name} title="Host löschen">✕</button>`
        : "";
    return html`<div class="zrow"><span class="z-name">${name}</span><span class="z-typ">${text_of(r, "kind") ?? ""}</span><span class="z-wert">${text_of(r, "value") ?? ""}</span><span class="z-herkunft">${origin(source)}${del}</span></div>`;
  })}`;
}

export function dns_zones_view(state: GatewayState): Html {
  const { info } = state;
  const records = list_of(info, "records");
  return html`<section class="view"><div class="viewhead"><p class="sigil">Olvenne</p><h2>DNS · Zonen</h2><p class="lede">Vorwärts- und Rückwärts-Auflösung der lokalen Zone.</p></div><section class="facet"><p class="kicker">Forward-Lookup · ${text_of(info, "zone") ?? ""}</p>${zone_table(records, "A")}<div class="dns-neu"><input id="host-name" type="text" placeholder="name (ohne Zone)" autocapitalize="none" autocorrect="off" spellcheck="false"><input id="host-ip" type="text" inputmode="decimal" autocorrect="off" spellcheck="false" placeholder="192.168.1.20"><button class="mini add" type="button" data-hostadd="1" title="Host anlegen oder überschreiben">+ Host</button></div><p class="hint">Legt einen A-Eintrag an oder überschreibt einen gleichnamigen (eigenen). Das ✕ löscht einen eigenen Eintrag; feste und DHCP-Einträge lassen sich hier nicht ändern. Wirkt sofort.</p></section><section class="facet"><p class="kicker">Reverse-Lookup · ${text_of(info, "zone_reverse") ?? ""}</p>${zone_table(records, "PTR")}</section></section>`;
}

function block_entry(entry: JsonValue): Html {
  const on = flag_of(entry, "a");
  const domain = text_of(entry, "d") ?? "";
  const title = on ? "aktiv — klicken zum Stilllegen" : "stillgelegt — klicken zum Scharfstellen";
  return html`<span class="bitem"><button class=${`chip block${on ? " on" : ""}`} type="button" data-block=${domain} title=${title}>${domain}</button><button class="bdel" type="button" data-blockdel=${domain} title="Eintrag löschen">✕</button></span>`;
}

export function dns_block_view(state: GatewayState): Html {
  const block = list_of(state.live, "block");
  const entries = block.length === 0 ? html`<p class="hint">Die Blockliste ist leer — es wird nichts gefiltert.</p>` : block.map(block_entry);
  return html`<section class="view"><div class="viewhead"><p class="sigil">Praxil</p><h2>DNS · Blockliste</h2><p class="lede">Alle Sperren — grün = wirkt, rot = stillgelegt.</p></div><section class="facet wide"><div class="blist">${entries}</div><div class="dns-neu"><input id="blk-dom" type="text" placeholder="domain.example" autocapitalize="none" autocorrect="off" spellcheck="false"><button class="mini add" type="button" data-blockadd="1" title="Domain blocken">+ Blocken</button></div><p class="hint">Klick auf den Namen legt eine Sperre still (rot) oder stellt sie scharf (grün); das ✕ löscht sie. Wirkt sofort.</p></section></section>`;
}
