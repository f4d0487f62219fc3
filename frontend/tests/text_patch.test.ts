import { describe, expect, test } from "vitest";
import { patch_in_place, start_tag, type SplitText } from "../src/app/text_patch";
import { read_gateway_state } from "../src/gateway/gateway_state";
import { hosting_view } from "../src/hosting/hosting_view";
import { network_view } from "../src/network/network_view";
import { shop_view } from "../src/shop/shop_view";
import { make_frame, HEAVY } from "./fixtures/gateway_frame.mjs";

const shown = (text: string) => {
  const el = document.createElement("div");
  el.innerHTML = text;
  return el;
};

// Successive heavy frames change rates and times in every row, and every line of the charts:
// each screen's next text is reached by text data and attribute values alone, and the result is
// the new text's document, entities included.
test("successive frames of the list and chart screens are patched to exactly the new text's document", () => {
  const [a, b] = [0, 1].map((tick) => read_gateway_state(JSON.stringify(make_frame({ ...HEAVY, tick })))!);
  for (const view of [
    (s: typeof a) => shop_view("shop", s),
    (s: typeof a) => hosting_view("hosting_docker", s),
    (s: typeof a) => network_view("netzwerk_dhcp", s),
    (s: typeof a) => network_view("netzwerk", s),
  ]) {
    const [from, to] = [view(a), view(b)];
    expect(from).not.toBe(to);
    const el = shown(from);
    const first_row = el.querySelector("tr, .client, div");
    const paths = Array.from(el.querySelectorAll("path"));
    expect(patch_in_place(el, from, to)).toBe(true);
    expect(el.innerHTML).toBe(shown(to).innerHTML);
    expect(el.querySelector("tr, .client, div")).toBe(first_row);
    expect(Array.from(el.querySelectorAll("path"))).toEqual(paths);
  }
});

test.each([
  ["a number", "<p>Rate <b>1,2 kB/s</b></p>", "<p>Rate <b>3,4 kB/s</b></p>"],
  ["escaped text and an arrow", "<i>&#8595;a &amp; b</i>", "<i>&#8595;a &lt;&quot;c&quot;&gt;</i>"],
  ["text before the first tag and after the last", "vor 1 Min.<br>x", "vor 2 Min.<br>y"],
  ["SVG label", '<svg viewBox="0 0 1 1"><text x="0">12 %</text></svg>', '<svg viewBox="0 0 1 1"><text x="0">13 %</text></svg>'],
  ["a path", '<svg viewBox="0 0 1 1"><path d="M0,1L1,0" fill="none"/></svg>', '<svg viewBox="0 0 1 1"><path d="M0,1L1,1" fill="none"/></svg>'],
  ["an attribute and the run after it", '<p>a</p><b title="1">x</b>', '<p>a</p><b title="2">y</b>'],
  ["escaped attribute values", '<i title="a &amp; b" id="k">1</i>', '<i title="&lt;&quot;c&quot;&gt;" id="k">1</i>'],
  ["an attribute after void and closed elements", '<img src="a" alt=""><br><p></p><i id="1"></i>', '<img src="a" alt=""><br><p></p><i id="2"></i>'],
])("patched: %s", (_name, from, to) => {
  const el = shown(from);
  expect(patch_in_place(el, from, to)).toBe(true);
  expect(el.innerHTML).toBe(shown(to).innerHTML);
});

// Where data alone cannot reach the new text, or the shown nodes are not what the old text says,
// nothing is touched and the caller parses.
test.each([
  ["a class changed", '<p class="a">1</p>', '<p class="b">1</p>'],
  // what a click on it sends: another value makes it another element, not the same one rewritten
  ["a data- value changed", '<button data-hostdel="nas">✕</button>', '<button data-hostdel="drucker">✕</button>'],
  ["a data- value changed in upper case", '<button DATA-hostdel="nas">✕</button>', '<button DATA-hostdel="drucker">✕</button>'],
  ["an attribute added", "<p>1</p>", '<p id="a">1</p>'],
  ["an attribute renamed", '<p id="a">1</p>', '<p title="a">1</p>'],
  ["another tag", '<b id="a">1</b>', '<i id="a">1</i>'],
  ["an unquoted attribute", "<p id=a>1</p>", "<p id=b>1</p>"],
  ["a repeated attribute", '<p id="a" id="a">1</p>', '<p id="a" id="b">1</p>'],
  ["an element the parser adds before it", '<table><tr><td id="1">x</td></tr></table>', '<table><tr><td id="2">x</td></tr></table>'],
  ["a row added", "<p>1</p>", "<p>1</p><p>2</p>"],
  ["a run appears", "<p></p>", "<p>x</p>"],
  ["a run vanishes", "<p>x</p>", "<p></p>"],
  ["a named entity the template never writes", "<p>a&nbsp;1</p>", "<p>a&nbsp;2</p>"],
  ["a code the parser maps", "<p>&#150;1</p>", "<p>&#150;2</p>"],
  ["a code in the surrogate range", "<p>&#55296;1</p>", "<p>&#55296;2</p>"],
  ["a code of eight digits", "<p>&#00000160;1</p>", "<p>&#00000160;2</p>"],
  ["a hexadecimal code", "<p>&#xA0;1</p>", "<p>&#xA0;2</p>"],
  ["an entity without its semicolon", "<p>a &amp b 1</p>", "<p>a &amp b 2</p>"],
  ["a bare ampersand", "<p>a & 1</p>", "<p>a & 2</p>"],
  ["a carriage return", "<p>1</p>", "<p>1\r2</p>"],
  ["a leading newline, dropped after pre", "<pre>\na</pre>", "<pre>\nb</pre>"],
])("left to the parse: %s", (_name, from, to) => {
  const el = shown(from);
  const before = el.innerHTML;
  expect(patch_in_place(el, from, to)).toBe(false);
  expect(el.innerHTML).toBe(before);
});

// The pieces of the text a call patched to are kept for the next call, which starts from that
// text; a call from another text (the caller parsed in between) splits its own.
test("the kept pieces of the last text are used only for that text", () => {
  const texts = ["<p>&#8595;1</p><i>a</i>", "<p>&#8595;2</p><i>a</i>", "<p>&#8595;2</p><i>b</i>"];
  const el = shown(texts[0]);
  const last: SplitText = {};
  expect(patch_in_place(el, texts[0], texts[1], undefined, last)).toBe(true);
  expect(patch_in_place(el, texts[1], texts[2], undefined, last)).toBe(true);
  expect(el.innerHTML).toBe(shown(texts[2]).innerHTML);
  const other = "<p>&#8595;7</p><i>x</i>";
  el.innerHTML = other;
  expect(patch_in_place(el, other, texts[0], undefined, last)).toBe(true);
  expect(el.innerHTML).toBe(shown(texts[0]).innerHTML);
  expect(last.text).toBe(texts[0]);
});

// Each call starts from the pieces the last one left, shifted where a run or a value grew or
// shrank: changes in the first and the last piece, next to each other, and far apart.
test("a stream of texts whose runs and values grow and shrink is patched to each text's document", () => {
  const frames = [0, 1, 2, 3, 4].map((tick) => read_gateway_state(JSON.stringify(make_frame({ clients: 40, tick })))!);
  const lists: [string, string[]][] = [
    ["tags and runs", ["a<p>1</p><i>x</i><b>y</b>z", "b<p>100</p><i>x</i><b>y</b>zz", "cde<p>1</p><i>xy</i><b>yy</b>z"]],
    ["values and runs", ['<i title="1">a</i>b<i title="22">c</i>', '<i title="333">ab</i>b<i title="2">c</i>', '<i title="1">a</i>bb<i title="">cc</i>']],
    ["DHCP clients", frames.map((s) => network_view("netzwerk_dhcp", s))],
    ["throughput charts", frames.map((s) => network_view("netzwerk", s))],
  ];
  for (const [name, texts] of lists) {
    const el = shown(texts[0]);
    const last: SplitText = {};
    for (let k = 1; k < texts.length; k++) {
      expect(patch_in_place(el, texts[k - 1], texts[k], undefined, last), `${name} ${k}`).toBe(true);
      expect(el.innerHTML, `${name} ${k}`).toBe(shown(texts[k]).innerHTML);
    }
  }
});

test("a content changed by someone else is not patched in the wrong place", () => {
  const from = "<p>1</p><p>2</p>";
  const el = shown(from);
  el.firstElementChild!.remove();
  expect(patch_in_place(el, from, "<p>1</p><p>3</p>")).toBe(false);
  el.prepend(shown("<p>9</p>").firstChild!);
  expect(patch_in_place(el, from, "<p>5</p><p>2</p>")).toBe(false);
  expect(el.innerHTML).toBe("<p>9</p><p>2</p>");

  const tagged = '<p id="1">a</p><i id="2">b</i>';
  const other = shown(tagged);
  other.lastElementChild!.setAttribute("id", "7");
  expect(patch_in_place(other, tagged, '<p id="1">c</p><i id="3">b</i>')).toBe(false);
  other.lastElementChild!.setAttribute("id", "2");
  other.prepend(document.createElement("p"));
  expect(patch_in_place(other, tagged, '<p id="1">a</p><i id="3">b</i>')).toBe(false);
  expect(other.innerHTML).toBe('<p></p><p id="1">a</p><i id="2">b</i>');

  // an added element like the one about to change, with the same value
  const twins = '<i title="x"></i><i title="x"></i><b>1</b>';
  const shifted = shown(twins);
  shifted.prepend(shown('<i title="x"></i>').firstChild!);
  expect(patch_in_place(shifted, twins, '<i title="x"></i><i title="y"></i><b>1</b>')).toBe(false);
  expect(shifted.innerHTML).toBe('<i title="x"></i>' + twins);
});

test("with everything out of sight, texts and a drawing's values wait while an HTML element's values are written", () => {
  const from = '<button title="alt">alt</button><svg><path d="M0,1" stroke="red"/></svg>';
  const to = '<button title="neu">neu</button><svg><path d="M0,2" stroke="red"/></svg>';
  const el = shown(from);
  const lag = { pending: new Map<Text, string>(), pending_attributes: new Map<Element, Map<string, string>>(), hold: (nodes: unknown[]) => nodes.map(() => true) };
  expect(patch_in_place(el, from, to, lag)).toBe(true);
  expect(el.querySelector("button")!.getAttribute("title")).toBe("neu");
  expect(el.querySelector("button")!.textContent).toBe("alt");
  expect(el.querySelector("path")!.getAttribute("d")).toBe("M0,1");
  expect([...lag.pending.values()]).toEqual(["neu"]);
  expect([...lag.pending_attributes.values()].map((values) => [...values])).toEqual([[["d", "M0,2"]]]);
  // the held values count as shown: the next text is patched from them
  expect(patch_in_place(el, to, from, lag)).toBe(true);
  expect(el.querySelector("button")!.getAttribute("title")).toBe("alt");
  expect([...lag.pending_attributes.values()].map((values) => [...values])).toEqual([[["d", "M0,1"]]]);
});

describe("start tags read as the views write them", () => {
  // the grammar as two patterns: the reference the hand-written reader must agree with
  const TAG = /^([a-zA-Z][a-zA-Z0-9-]*)((?:[ \t\n]+[a-zA-Z_:][-a-zA-Z0-9_:.]*="[^"]*")*)[ \t\n]*\/?$/;
  const ATTRIBUTE = /[ \t\n]+([a-zA-Z_:][-a-zA-Z0-9_:.]*)="([^"]*)"/g;
  const by_patterns = (tag: string) => {
    const m = TAG.exec(tag);
    return m ? [m[1], Array.from(m[2].matchAll(ATTRIBUTE), (a) => [a[1], a[2]])] : undefined;
  };
  const tags: string[] = [
    "p", "h2", "my-el", 'path d="M0,1Q2,3 4,5" fill="none"', 'i style="background:var(--cyan)"', "br/", "br /", 'img src="a" /',
    'a\thref="x"\nid="y" ', 'svg viewBox="-52 -10 964 240" xml:lang="de" data-x.y_z="1"', 'p title=""', 'p _a="1" :b="2"',
    "", "1p", "-p", "p!", "br/x", "p /x", 'p id=a', "p id='a'", 'p id="a', 'p id="a"b="c"', 'p id ="a"', 'p id= "a"', "p id",
    'p id="a" x', 'p id="a"/ ', 'p\r id="a"', 'p  id="a"  ', 'p id="a" -b="c"', 'p id="a" 1b="c"', 'p id="a">', 'P ID="A"',
  ];
  const letters = ["p", " ", "\t", "\n", "=", '"', "/", "a", "-", ":", ".", "_", "1", "x", "'", "\r", ">"];
  let s = 3;
  const r = () => ((s = (s * 1664525 + 1013904223) >>> 0), s / 2 ** 32);
  for (let i = 0; i < 4000; i++) {
    let tag = i % 2 ? 'p id="a" d="b"' : "";
    for (let k = 0, n = 1 + Math.floor(r() * 12); k < n; k++) {
      const at = Math.floor(r() * (tag.length + 1));
      tag = tag.slice(0, at) + letters[Math.floor(r() * letters.length)] + tag.slice(at);
    }
    tags.push(tag);
  }
  test("agree with the grammar's patterns on every tag", () => {
    let read = 0;
    for (const tag of tags) {
      const mine = start_tag(tag);
      expect(mine, JSON.stringify(tag)).toEqual(by_patterns(tag));
      if (mine) read++;
    }
    // both outcomes occur in numbers
    expect(read).toBeGreaterThan(150);
    expect(read).toBeLessThan(tags.length - 300);
  });
});
