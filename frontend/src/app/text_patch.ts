// Bringing a shown element to a new HTML text without parsing it, when the new text differs from
// the shown one only inside text runs (a rate, a relative time) and attribute values (a chart's
// path) while every tag and attribute name stays as it was. Offers `patch_in_place`. Such a frame
// changes just the data of some text nodes and the values of some attributes; anything else (a
// tag, an attribute or run that appears or vanishes, a class, an entity the views do not write)
// is left to the parse and node-by-node update.

// The four entities the markup template writes, and decimal ones the views write for arrows.
const NAMED: [name: string, text: string][] = [["amp;", "&"], ["lt;", "<"], ["gt;", ">"], ["quot;", '"']];
// Characters the parser would change or drop in a text run.
const PARSER_CHANGES = /[\r\0]/;

/** The run's text as the parser would give it, or undefined where that is not sure. */
function decode(run: string): string | undefined {
  if (PARSER_CHANGES.test(run) || run.startsWith("\n")) return undefined;
  let amp = run.indexOf("&");
  if (amp < 0) return run;
  let text = "";
  let done = 0;
  while (amp >= 0) {
    text += run.slice(done, amp);
    const named = NAMED.find(([name]) => run.startsWith(name, amp + 1));
    if (named !== undefined) {
      text += named[1];
      done = amp + 1 + named[0].length;
    } else {
      // "&#" and one to seven digits, then ";"
      if (run.charCodeAt(amp + 1) !== 0x23) return undefined;
      let end = amp + 2;
      while (end < run.length && end - amp - 2 < 8 && is_digit(run.charCodeAt(end))) end++;
      const digits = end - amp - 2;
      if (digits < 1 || digits > 7 || run.charCodeAt(end) !== 0x3b) return undefined;
      // below U+00A0 and in the surrogate range the parser maps or replaces the code
      const n = Number(run.slice(amp + 2, end));
      if (n < 0xa0 || (n >= 0xd800 && n <= 0xdfff) || n > 0x10ffff) return undefined;
      text += String.fromCodePoint(n);
      done = end + 1;
    }
    amp = run.indexOf("&", done);
  }
  return text + run.slice(done);
}

const is_digit = (c: number) => c >= 0x30 && c <= 0x39;

// A start tag as the views write it: a name, then each attribute as name="value".
const START_TAG = /^([a-zA-Z][a-zA-Z0-9-]*)((?:[ \t\n]+[a-zA-Z_:][-a-zA-Z0-9_:.]*="[^"]*")*)[ \t\n]*\/?$/;
const ATTRIBUTE = /[ \t\n]+([a-zA-Z_:][-a-zA-Z0-9_:.]*)="([^"]*)"/g;

const is_letter = (c: number) => (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);

type AttributeChange = [element: number, tag: string, name: string, from: string, to: string];

/** The attribute values of the tag `y` that differ from those of `x`, or undefined where the two
 * differ in anything else (name, attributes, their order, the class) or are not sure to read. */
function attribute_changes(x: string, y: string, element: number): AttributeChange[] | undefined {
  const p = START_TAG.exec(x);
  const q = START_TAG.exec(y);
  if (!p || !q || p[1] !== q[1]) return undefined;
  const old_attributes = Array.from(p[2].matchAll(ATTRIBUTE));
  const new_attributes = Array.from(q[2].matchAll(ATTRIBUTE));
  if (old_attributes.length !== new_attributes.length) return undefined;
  const names = new Set<string>();
  const changes: AttributeChange[] = [];
  for (let k = 0; k < old_attributes.length; k++) {
    const [, name, old_value] = old_attributes[k];
    const [, new_name, new_value] = new_attributes[k];
    // the parser keeps only the first of a repeated name
    if (name !== new_name || names.has(name.toLowerCase())) return undefined;
    names.add(name.toLowerCase());
    if (old_value === new_value) continue;
    if (name.toLowerCase() === "class") return undefined;
    const old_text = decode(old_value);
    const new_text = decode(new_value);
    if (old_text === undefined || new_text === undefined) return undefined;
    changes.push([element, p[1].toLowerCase(), name, old_text, new_text]);
  }
  return changes;
}

/** A text with its pieces split at "<", kept from one call to the next. */
export interface SplitText {
  text: string;
  pieces: string[];
}

/** Text changes kept back from the shown nodes. */
export interface Lag {
  /** The nodes whose new data is held back, with that data. */
  pending: Map<Text, string>;
  /** Whether this node's change is to be held back (asked before any node is changed). */
  hold: (node: Text) => boolean;
}

/**
 * Brings the children of `el`, which show the text `from`, to the text `to` by changing only
 * text node data and attribute values, and says whether it could. On false nothing was changed.
 * Before anything is changed, the count of text nodes (and of elements, where an attribute
 * changes) and the data or value about to change must match `from`, so a content that someone
 * else changed is never patched in the wrong place. With `lag`, a change that it holds back goes
 * into its `pending` instead of the node, and a node's pending data counts as its data.
 */
export function patch_in_place(el: Element, from: string, to: string, lag?: Lag, last?: SplitText): boolean {
  // the text shown is most often the one the last call brought it to: its pieces are kept
  const a = last !== undefined && last.text === from ? last.pieces : from.split("<");
  const b = to.split("<");
  if (last !== undefined) {
    last.text = to;
    last.pieces = b;
  }
  if (a.length !== b.length) return false;
  // piece 0 is the text before the first tag; every other piece is "tag>run"
  const changes: [run: number, from: string, to: string][] = [];
  const attribute_patches: AttributeChange[] = [];
  let runs = 0;
  let elements = 0;
  for (let i = 0; i < a.length; i++) {
    const x = a[i];
    const y = b[i];
    const tx = i === 0 ? 0 : x.indexOf(">") + 1;
    if (i > 0 && tx === 0) return false;
    // a start tag opens the next element in document order (end tags and comments do not)
    const element = i > 0 && is_letter(x.charCodeAt(0)) ? elements++ : -1;
    if (x === y) {
      if (tx < x.length) runs++;
      continue;
    }
    const ty = i === 0 ? 0 : y.indexOf(">") + 1;
    if (i > 0 && ty === 0) return false;
    if (i > 0 && x.slice(0, tx) !== y.slice(0, ty)) {
      const found = element < 0 ? undefined : attribute_changes(x.slice(0, tx - 1), y.slice(0, ty - 1), element);
      if (found === undefined) return false;
      attribute_patches.push(...found);
      if (x.slice(tx) === y.slice(ty)) {
        if (tx < x.length) runs++;
        continue;
      }
    }
    // a run that appears or vanishes adds or drops a node
    if ((tx < x.length) !== (ty < y.length) || tx === x.length) return false;
    const old_text = decode(x.slice(tx));
    const new_text = decode(y.slice(ty));
    if (old_text === undefined || new_text === undefined) return false;
    changes.push([runs, old_text, new_text]);
    runs++;
  }
  if (changes.length === 0 && attribute_patches.length === 0) return true;
  const nodes: Text[] = [];
  const walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
  if (nodes.length !== runs) return false;
  for (const [run, old_text] of changes) {
    if ((lag?.pending.get(nodes[run]) ?? nodes[run].data) !== old_text) return false;
  }
  let shown_elements: NodeListOf<Element> | undefined;
  if (attribute_patches.length > 0) {
    // an element the parser added (a table's body) or dropped would shift every later one
    shown_elements = el.querySelectorAll("*");
    if (shown_elements.length !== elements) return false;
    for (const [element, tag, name, old_text] of attribute_patches) {
      const shown = shown_elements[element];
      if (shown.localName.toLowerCase() !== tag || shown.getAttribute(name) !== old_text) return false;
    }
  }
  const held = lag === undefined ? [] : changes.map(([run]) => lag.hold(nodes[run]));
  changes.forEach(([run, , new_text], k) => {
    if (held[k]) {
      lag!.pending.set(nodes[run], new_text);
      return;
    }
    lag?.pending.delete(nodes[run]);
    nodes[run].data = new_text;
  });
  if (shown_elements !== undefined) {
    for (const [element, , name, , new_text] of attribute_patches) shown_elements[element].setAttribute(name, new_text);
  }
  return true;
}
