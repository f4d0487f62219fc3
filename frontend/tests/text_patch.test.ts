import { expect, test } from "vitest";
import { patch_texts } from "../src/app/text_patch";
import { read_gateway_state } from "../src/netz/gateway_state";
import { hosting_view } from "../src/hosting/hosting_view";
import { network_view } from "../src/network/network_view";
import { shop_view } from "../src/shop/shop_view";
import { make_frame, HEAVY } from "./fixtures/gateway_frame.mjs";

const shown = (text: string) => {
  const el = document.createElement("div");
  el.innerHTML = text;
  return el;
};

// Successive heavy frames change rates and times in every row: each screen's next text is
// reached by text data alone, and the result is the new text's document, entities included.
test("successive frames of the list screens are patched to exactly the new text's document", () => {
  const [a, b] = [0, 1].map((tick) => read_gateway_state(JSON.stringify(make_frame({ ...HEAVY, tick })))!);
  for (const view of [
    (s: typeof a) => shop_view("shop", s),
    (s: typeof a) => hosting_view("hosting_docker", s),
    (s: typeof a) => network_view("netzwerk_dhcp", s),
  ]) {
    const [from, to] = [view(a), view(b)];
    expect(from).not.toBe(to);
    const el = shown(from);
    const first_row = el.querySelector("tr, .client, div");
    expect(patch_texts(el, from, to)).toBe(true);
    expect(el.innerHTML).toBe(shown(to).innerHTML);
    expect(el.querySelector("tr, .client, div")).toBe(first_row);
  }
});

test.each([
  ["a number", "<p>Rate <b>1,2 kB/s</b></p>", "<p>Rate <b>3,4 kB/s</b></p>"],
  ["escaped text and an arrow", "<i>&#8595;a &amp; b</i>", "<i>&#8595;a &lt;&quot;c&quot;&gt;</i>"],
  ["text before the first tag and after the last", "vor 1 Min.<br>x", "vor 2 Min.<br>y"],
  ["SVG label", '<svg viewBox="0 0 1 1"><text x="0">12 %</text></svg>', '<svg viewBox="0 0 1 1"><text x="0">13 %</text></svg>'],
])("patched: %s", (_name, from, to) => {
  const el = shown(from);
  expect(patch_texts(el, from, to)).toBe(true);
  expect(el.innerHTML).toBe(shown(to).innerHTML);
});

// Where data alone cannot reach the new text, or the shown nodes are not what the old text says,
// nothing is touched and the caller parses.
test.each([
  ["an attribute changed", '<p class="a">1</p>', '<p class="b">1</p>'],
  ["a row added", "<p>1</p>", "<p>1</p><p>2</p>"],
  ["a run appears", "<p></p>", "<p>x</p>"],
  ["a run vanishes", "<p>x</p>", "<p></p>"],
  ["a named entity the template never writes", "<p>a&nbsp;1</p>", "<p>a&nbsp;2</p>"],
  ["a code the parser maps", "<p>&#150;1</p>", "<p>&#150;2</p>"],
  ["a carriage return", "<p>1</p>", "<p>1\r2</p>"],
  ["a leading newline, dropped after pre", "<pre>\na</pre>", "<pre>\nb</pre>"],
])("left to the parse: %s", (_name, from, to) => {
  const el = shown(from);
  const before = el.innerHTML;
  expect(patch_texts(el, from, to)).toBe(false);
  expect(el.innerHTML).toBe(before);
});

test("a content changed by someone else is not patched in the wrong place", () => {
  const from = "<p>1</p><p>2</p>";
  const el = shown(from);
  el.firstElementChild!.remove();
  expect(patch_texts(el, from, "<p>1</p><p>3</p>")).toBe(false);
  el.prepend(shown("<p>9</p>").firstChild!);
  expect(patch_texts(el, from, "<p>5</p><p>2</p>")).toBe(false);
  expect(el.innerHTML).toBe("<p>9</p><p>2</p>");
});
