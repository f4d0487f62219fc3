import { expect, test } from "vitest";
import { morph_children } from "../src/app/morph";
import { read_gateway_state } from "../src/gateway/gateway_state";
import { network_view } from "../src/network/network_view";
import { shop_view } from "../src/shop/shop_view";
import { users_view } from "../src/users/users_view";
import { hosting_view } from "../src/hosting/hosting_view";
import { make_frame } from "./fixtures/gateway_frame.mjs";

const parse = (text: string) => {
  const t = document.createElement("template");
  t.innerHTML = text;
  return t.content;
};

// Texts of several screens from frames of different sizes and moments, so that rows are added,
// dropped, reordered in kind and changed in place.
const frames = [
  make_frame(),
  make_frame({ tick: 7 }),
  make_frame({ clients: 3, containers: 0, orders: 20, series_points: 0, seed: 3 }),
  { verlauf: { series: [] } },
].map((f) => read_gateway_state(JSON.stringify(f))!);
const screens = [
  (s: Parameters<typeof shop_view>[1]) => shop_view("shop", s),
  (s: Parameters<typeof shop_view>[1]) => users_view("users", s),
  (s: Parameters<typeof shop_view>[1]) => hosting_view("hosting_docker", s),
  (s: Parameters<typeof shop_view>[1]) => network_view("netzwerk", s),
  (s: Parameters<typeof shop_view>[1]) => network_view("netzwerk_dhcp", s),
  (s: Parameters<typeof shop_view>[1]) => network_view("netzwerk_dns_zonen", s),
];

test("morphing between screen texts gives exactly the new text's document", { timeout: 60_000 }, () => {
  const pairs: [string, string][] = [];
  screens.forEach((view, i) => {
    for (const a of frames) for (const b of frames) pairs.push([view(a), view(b)]);
    pairs.push([view(frames[0]), screens[(i + 1) % screens.length](frames[0])]);
  });
  for (const [from, to] of pairs) {
    const el = document.createElement("div");
    el.innerHTML = from;
    morph_children(el, parse(to));
    const expected = document.createElement("div");
    expected.innerHTML = to;
    expect(el.innerHTML).toBe(expected.innerHTML);
  }
});

test("what did not change keeps its nodes", () => {
  const el = document.createElement("div");
  el.innerHTML = '<ul><li class="a">1</li><li class="b">2</li><li class="c">3</li></ul><input id="f">';
  const [one, two, three] = el.querySelectorAll("li");
  const field = el.querySelector("input")!;
  field.value = "typed";
  morph_children(el, parse('<ul><li class="new">0</li><li class="a">1</li><li class="c">3!</li></ul><input id="f">'));
  const now = [...el.querySelectorAll("li")];
  expect(now.map((li) => li.outerHTML)).toEqual(['<li class="new">0</li>', '<li class="a">1</li>', '<li class="c">3!</li>']);
  expect([now[1], now[2]]).toEqual([one, three]);
  expect(now).not.toContain(two);
  expect(el.querySelector("input")).toBe(field);
  expect(field.value).toBe("typed");
});

test.each([
  ["an attribute dropped", '<b title="x" data-k="1">t</b>', '<b data-k="2">t</b>'],
  ["text changed, element replaced", "a<i>b</i>c", "a<b>b</b>d"],
  ["two rows in front", '<p class="r">1</p><div class="f">x</div>', '<p class="r">0</p><p class="r">0b</p><p class="r">1</p><div class="f">x</div>'],
  ["everything gone", "<p>1</p>text", ""],
  ["SVG drawn anew", '<svg viewBox="0 0 1 1"><path d="M0,0"/></svg>', '<svg viewBox="0 0 2 2"><path d="M1,1" fill="none"/><path d="M2,2"/></svg>'],
])("morph: %s", (_name, from, to) => {
  const el = document.createElement("div");
  el.innerHTML = from;
  morph_children(el, parse(to));
  const expected = document.createElement("div");
  expected.innerHTML = to;
  expect(el.innerHTML).toBe(expected.innerHTML);
});

// A press on a button and its release can have a frame between them: a button that now stands for
// another row must not be the pressed one with its values rewritten.
test.each([
  ["a data- value changed", '<button class="bdel" data-hostdel="nas" title="x">✕</button>', '<button class="bdel" data-hostdel="drucker" title="x">✕</button>', false],
  ["a data- attribute added", '<button class="bdel">✕</button>', '<button class="bdel" data-hostdel="nas">✕</button>', false],
  ["a data- attribute dropped", '<button class="bdel" data-hostdel="nas">✕</button>', '<button class="bdel">✕</button>', false],
  ["the same data- values, another title and text", '<button class="add" data-hostadd="1" title="a">+</button>', '<button class="add" data-hostadd="1" title="b">+ Host</button>', true],
])("morph: %s", (_name, from, to, kept) => {
  const el = document.createElement("div");
  el.innerHTML = `<p class="r">${from}</p>`;
  const pressed = el.querySelector("button")!;
  const values = pressed.getAttribute("data-hostdel");
  morph_children(el, parse(`<p class="r">${to}</p>`));
  expect(el.innerHTML).toBe(`<p class="r">${to}</p>`);
  expect(el.querySelector("button") === pressed).toBe(kept);
  if (!kept) expect(pressed.getAttribute("data-hostdel")).toBe(values);
});
