import { createSignal } from "solid-js";
import { afterEach, expect, test, vi } from "vitest";
import { HtmlContent } from "../src/app/HtmlContent";
import { held_changes } from "../src/app/held_changes";
import { auswertung_view } from "../src/network/auswertung";
import { network_view } from "../src/network/network_view";
import { read_gateway_state } from "../src/gateway/gateway_state";
import { make_frame, HEAVY } from "./fixtures/gateway_frame.mjs";
import { mount } from "./mount";

const ROW = 30;
const dhcp = (frame: object) => network_view("netzwerk_dhcp", read_gateway_state(JSON.stringify(frame))!);
const rows_of = (text: string) => {
  const el = document.createElement("div");
  el.innerHTML = text;
  return Array.from(el.querySelectorAll(".client"), (row) => row.textContent);
};

let page: ReturnType<typeof mount> | undefined;
afterEach(() => {
  page?.dispose();
  vi.restoreAllMocks();
});

// The document has no layout here: each client row stands ROW pixels below the one before,
// shifted by `scrolled`; the window is innerHeight high (768).
function lay_out_rows(): { scroll_to: (y: number) => void } {
  let scrolled = 0;
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const row = this.closest(".client");
    const index = row ? Array.from(row.parentElement!.children).indexOf(row) : 0;
    const top = index * ROW - scrolled;
    return { top, bottom: top + ROW, left: 0, right: 0, width: 0, height: ROW, x: 0, y: top } as DOMRect;
  });
  return {
    scroll_to: (y) => {
      scrolled = y;
      dispatchEvent(new Event("scroll"));
    },
  };
}

test("rows far outside the window take a frame's texts only when they come near it, and a rebuild takes all", () => {
  const layout = lay_out_rows();
  const frames = [0, 1, 2].map((tick) => dhcp(make_frame({ ...HEAVY, tick })));
  const [html, set_html] = createSignal(frames[0]);
  page = mount(() => <HtmlContent html={html} />);
  const content = page.root.querySelector(".content")!;
  const shown = () => Array.from(content.querySelectorAll(".client"), (row) => row.textContent);
  const count = shown().length;
  // within half the window's height (384 px) below the window's bottom (768 px)
  const near = Math.ceil((768 * 1.5) / ROW) + 1;
  expect(count).toBeGreaterThan(near + 10);

  const nodes = Array.from(content.querySelectorAll(".client"));
  for (const tick of [1, 2]) {
    set_html(frames[tick]);
    const [now, first] = [rows_of(frames[tick]), rows_of(frames[0])];
    expect(shown().slice(0, near - 1)).toEqual(now.slice(0, near - 1));
    expect(shown().slice(near + 1)).toEqual(first.slice(near + 1));
    expect(shown().slice(near + 1)).not.toEqual(now.slice(near + 1));
    // patched in place each time, the held texts counted as written
    expect(Array.from(content.querySelectorAll(".client"))).toEqual(nodes);
  }

  // scrolled to the end: the rows now near the window show the latest frame
  layout.scroll_to(count * ROW - 768);
  expect(shown().slice(2 - near)).toEqual(rows_of(frames[2]).slice(2 - near));

  // a selection or a copy reads the texts out of sight too: they are written first
  for (const [event, tick] of [["selectionchange", 1], ["copy", 2]] as const) {
    set_html(frames[tick]);
    expect(shown()).not.toEqual(rows_of(frames[tick]));
    document.dispatchEvent(new Event(event));
    expect(shown()).toEqual(rows_of(frames[tick]));
  }

  // a frame with a client fewer is rebuilt: every row is its text's
  const fewer = dhcp(make_frame({ ...HEAVY, clients: HEAVY.clients - 1, tick: 3 }));
  set_html(fewer);
  expect(shown()).toEqual(rows_of(fewer));
  expect(content.innerHTML).toBe(((el) => ((el.innerHTML = fewer), el.innerHTML))(document.createElement("div")));
});

test("a node's place is asked once while the content's box and the window stay, and anew after either moved", () => {
  const content = document.createElement("div");
  const box = { top: 0, left: 0, width: 800, height: 900 };
  vi.spyOn(content, "getBoundingClientRect").mockImplementation(() => ({ ...box, bottom: box.top + box.height }) as DOMRect);
  const nodes = [0, 1, 2, 3].map((i) => content.appendChild(document.createTextNode(`${i}`)));
  const far = new Set<Text | Element>([nodes[2], nodes[3]]);
  let asked = 0;
  const held = held_changes(content, (node) => (asked++, !far.has(node)));
  const height = innerHeight;
  const rounds: [what: string, change: () => void, asked: number][] = [
    ["the first frame", () => {}, 4],
    ["a frame with nothing moved", () => {}, 0],
    ["the content grew", () => (box.height += 30), 4],
    ["the content moved up", () => (box.top -= 40), 4],
    ["the content got narrower", () => (box.width -= 100), 4],
    ["the window got lower", () => ((window as { innerHeight: number }).innerHeight = height - 100), 4],
    ["a scroll or resize event", () => held.catch_up(false), 4],
    ["a rebuild", () => held.catch_up(true), 4],
    ["again nothing moved", () => {}, 0],
  ];
  try {
    let before: boolean[] = [];
    for (const [k, [what, change, expected]] of rounds.entries()) {
      change();
      // the answers differ from round to round: only a node asked anew gets the new one
      far.clear();
      for (const i of k % 2 ? [1, 3] : [2, 3]) far.add(nodes[i]);
      asked = 0;
      const answer = held.hold(nodes);
      expect(asked, what).toBe(expected);
      expect(answer, what).toEqual(expected > 0 ? nodes.map((n) => far.has(n)) : before);
      before = answer;
    }
  } finally {
    (window as { innerHeight: number }).innerHeight = height;
  }
});

test("charts far outside the window keep their old paths until they come near it, and a rebuild takes all", () => {
  // the list of every series lies far below the window until it is scrolled to
  let scrolled = 0;
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const top = (this.closest(".reihen") ? 3000 : 100) - scrolled;
    return { top, bottom: top + ROW, left: 0, right: 0, width: 0, height: ROW, x: 0, y: top } as DOMRect;
  });
  const view = (frame: object) => auswertung_view(read_gateway_state(JSON.stringify(frame))!).toString();
  const frames = [0, 1, 2].map((tick) => view(make_frame({ ...HEAVY, tick })));
  const paths = (root: Element, where: string) => Array.from(root.querySelectorAll(`${where} path`), (p) => p.getAttribute("d"));
  const parsed = (text: string) => ((el) => ((el.innerHTML = text), el))(document.createElement("div"));
  const [html, set_html] = createSignal(frames[0]);
  page = mount(() => <HtmlContent html={html} />);
  const content = page.root.querySelector(".content")!;
  const nodes = Array.from(content.querySelectorAll("path"));
  expect(paths(content, ".reihen").length).toBe(8);

  for (const tick of [1, 2]) {
    set_html(frames[tick]);
    expect(paths(content, ".tiles")).toEqual(paths(parsed(frames[tick]), ".tiles"));
    expect(paths(content, ".facet.wide")).toEqual(paths(parsed(frames[tick]), ".facet.wide"));
    expect(paths(content, ".reihen")).toEqual(paths(parsed(frames[0]), ".reihen"));
    expect(paths(content, ".reihen")).not.toEqual(paths(parsed(frames[tick]), ".reihen"));
    // patched in place each time, the held values counted as written
    expect(Array.from(content.querySelectorAll("path"))).toEqual(nodes);
  }

  scrolled = 2800;
  dispatchEvent(new Event("scroll"));
  expect(content.innerHTML).toBe(parsed(frames[2]).innerHTML);

  // held again, then a frame that is not patched in place (a series fewer) writes them first
  scrolled = 0;
  dispatchEvent(new Event("resize"));
  set_html(frames[1]);
  expect(paths(content, ".reihen")).toEqual(paths(parsed(frames[2]), ".reihen"));
  const fewer_frame = make_frame({ ...HEAVY, tick: 3 }) as { verlauf: { series: unknown[] } };
  fewer_frame.verlauf.series.pop();
  const fewer = view(fewer_frame);
  set_html(fewer);
  expect(content.innerHTML).toBe(parsed(fewer).innerHTML);
});
