// Bringing a shown element to a new HTML text without parsing it, when the new text differs from
// the shown one only inside text runs (a rate, a relative time) and attribute values (a chart's
// path) while every tag and attribute name stays as it was. Offers `patch_in_place`. Such a frame
// changes just the data of some text nodes and the values of some attributes; anything else (a
// tag, an attribute or run that appears or vanishes, a class or data- value, an entity the views
// do not write) is left to the parse and node-by-node update.

// The four entities the markup template writes, by the first letter of their names, and decimal
// ones the views write for arrows.
const NAMED = new Map<number, [name: string, text: string]>([
  [0x61, ["amp;", "&"]],
  [0x6c, ["lt;", "<"]],
  [0x67, ["gt;", ">"]],
  [0x71, ["quot;", '"']],
]);

/** The run's text as the parser would give it, or undefined where that is not sure. */
function decode(run: string): string | undefined {
  // characters the parser would change or drop in a text run
  if (run.indexOf("\r") >= 0 || run.indexOf("\0") >= 0 || run.charCodeAt(0) === 0x0a) return undefined;
  let amp = run.indexOf("&");
  if (amp < 0) return run;
  let text = "";
  let done = 0;
  while (amp >= 0) {
    text += run.slice(done, amp);
    const named = NAMED.get(run.charCodeAt(amp + 1));
    if (named !== undefined && run.startsWith(named[0], amp + 1)) {
      text += named[1];
      done = amp + 1 + named[0].length;
    } else {
      // "&#" and one to seven digits, then ";"
      if (run.charCodeAt(amp + 1) !== 0x23) return undefined;
      let end = amp + 2;
      let n = 0;
      while (end < run.length && end - amp - 2 < 8 && is_digit(run.charCodeAt(end))) n = n * 10 + run.charCodeAt(end++) - 0x30;
      const digits = end - amp - 2;
      if (digits < 1 || digits > 7 || run.charCodeAt(end) !== 0x3b) return undefined;
      // below U+00A0 and in the surrogate range the parser maps or replaces the code
      if (n < 0xa0 || (n >= 0xd800 && n <= 0xdfff) || n > 0x10ffff) return undefined;
      text += String.fromCodePoint(n);
      done = end + 1;
    }
    amp = run.indexOf("&", done);
  }
  return text + run.slice(done);
}

const is_digit = (c: number) => c >= 0x30 && c <= 0x39;

const is_letter = (c: number) => (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);
const is_blank = (c: number) => c === 0x20 || c === 0x09 || c === 0x0a;
const is_name_start = (c: number) => is_letter(c) || c === 0x5f || c === 0x3a;
const is_name_part = (c: number) => is_name_start(c) || is_digit(c) || c === 0x2d || c === 0x2e;

/**
 * A start tag as the views write it (without its "<" and ">"): a name of letters, digits and "-",
 * then each attribute as name="value" after blanks, then maybe blanks and a "/". Its name and its
 * attributes in order, or undefined for any other text. A chart's path value runs to thousands of
 * characters: it is passed over with one search for its closing quote.
 */
export function start_tag(tag: string): [name: string, attributes: [name: string, value: string][]] | undefined {
  if (!is_letter(tag.charCodeAt(0))) return undefined;
  let at = 1;
  for (let c = tag.charCodeAt(at); is_letter(c) || is_digit(c) || c === 0x2d; c = tag.charCodeAt(++at));
  const name = tag.slice(0, at);
  const attributes: [string, string][] = [];
  for (;;) {
    const blanks = at;
    while (is_blank(tag.charCodeAt(at))) at++;
    const c = tag.charCodeAt(at);
    if (at === blanks || !is_name_start(c)) {
      if (c === 0x2f) at++;
      return at === tag.length ? [name, attributes] : undefined;
    }
    const start = at;
    while (is_name_part(tag.charCodeAt(++at)));
    if (tag.charCodeAt(at) !== 0x3d || tag.charCodeAt(at + 1) !== 0x22) return undefined;
    const close = tag.indexOf('"', at + 2);
    if (close < 0) return undefined;
    attributes.push([tag.slice(start, at), tag.slice(at + 2, close)]);
    at = close + 1;
  }
}

const SVG = "http://www.w3.org/2000/svg";

type AttributeChange = [element: number, tag: string, name: string, from: string, to: string];

/** The attribute values of the tag `y` that differ from those of `x`, or undefined where the two
 * differ in anything else (name, attributes, their order, the class) or are not sure to read. */
function attribute_changes(x: string, y: string, element: number): AttributeChange[] | undefined {
  const p = start_tag(x);
  const q = start_tag(y);
  if (!p || !q || p[0] !== q[0]) return undefined;
  const [, old_attributes] = p;
  const [, new_attributes] = q;
  if (old_attributes.length !== new_attributes.length) return undefined;
  const names = new Set<string>();
  const changes: AttributeChange[] = [];
  for (let k = 0; k < old_attributes.length; k++) {
    const [name, old_value] = old_attributes[k];
    const [new_name, new_value] = new_attributes[k];
    const lower = name.toLowerCase();
    // the parser keeps only the first of a repeated name
    if (name !== new_name || names.has(lower)) return undefined;
    names.add(lower);
    if (old_value === new_value) continue;
    // another class or data- value makes another element (`morph`): a click in progress on the
    // shown one must keep sending what it was pressed for
    if (lower === "class" || lower.startsWith("data-")) return undefined;
    const old_text = decode(old_value);
    const new_text = decode(new_value);
    if (old_text === undefined || new_text === undefined) return undefined;
    changes.push([element, p[0].toLowerCase(), name, old_text, new_text]);
  }
  return changes;
}

// A text's pieces are what lies between two "<": piece 0 is the text before the first tag, every
// other piece "tag>run". Where each piece starts, and how many text runs and start tags come before
// it, is worked out once for a text; a text patched from it has the same pieces, shifted.
interface Pieces {
  /** Where piece k starts (after its "<"); the last entry is the text's length + 1. */
  starts: Int32Array;
  /** The text runs and the start tags in the pieces before piece k; the last entries count all. */
  runs: Int32Array;
  elements: Int32Array;
}

/** The pieces of `text`, or undefined when a tag has no ">" (then it is not patched). */
function pieces_of(text: string): Pieces | undefined {
  const starts = [0];
  const runs = [0];
  const elements = [0];
  let at = text.indexOf("<");
  let run_count = (at < 0 ? text.length : at) > 0 ? 1 : 0;
  let element_count = 0;
  while (at >= 0) {
    const start = at + 1;
    starts.push(start);
    runs.push(run_count);
    elements.push(element_count);
    at = text.indexOf("<", start);
    const end = at < 0 ? text.length : at;
    const close = text.indexOf(">", start);
    if (close < 0 || close >= end) return undefined;
    // a start tag opens the next element in document order (end tags and comments do not)
    if (is_letter(text.charCodeAt(start))) element_count++;
    if (close + 1 < end) run_count++;
  }
  starts.push(text.length + 1);
  runs.push(run_count);
  elements.push(element_count);
  return { starts: Int32Array.from(starts), runs: Int32Array.from(runs), elements: Int32Array.from(elements) };
}

/** What a call keeps of the text it brought the content to, for a next call from that text. */
export interface SplitText {
  text?: string;
  pieces?: Pieces;
}

/** Changes kept back from the shown nodes. */
export interface Lag {
  /** The text nodes whose new data is held back, with that data. */
  pending: Map<Text, string>;
  /** The elements whose new attribute values are held back, with those values by name. */
  pending_attributes: Map<Element, Map<string, string>>;
  /** Whether each of these nodes' change is to be held back (asked before any node is changed). */
  hold: (nodes: (Text | Element)[]) => boolean[];
}

/**
 * Brings the children of `el`, which show the text `from`, to the text `to` by changing only
 * text node data and attribute values, and says whether it could. On false nothing was changed.
 * Before anything is changed, the count of text nodes (and of elements, where an attribute
 * changes) and the data or value about to change must match `from`, so a content that someone
 * else changed is never patched in the wrong place. With `lag`, a change that it holds back goes
 * into its `pending` (or `pending_attributes`) instead of the node, and a node's pending data (an
 * element's pending value) counts as its data (its value).
 */
export function patch_in_place(el: Element, from: string, to: string, lag?: Lag, last?: SplitText): boolean {
  // the text shown is most often the one the last call brought it to: its pieces are kept
  const pieces = last !== undefined && last.text === from && last.pieces !== undefined ? last.pieces : pieces_of(from);
  if (pieces === undefined) return false;
  const { starts, runs, elements } = pieces;
  const count = starts.length - 1;
  // Piece k of `to` starts at starts[k] + shift while no piece before it changed its length. A
  // stretch of pieces is compared in one go; the first changed piece in a changed stretch is
  // found by halving it. Most frames change a piece here and there in a long unchanged text.
  let shift = 0;
  const shifts: [piece: number, shift: number][] = [];
  const same = (first: number, end: number) =>
    from.slice(starts[first], starts[end]) === to.slice(starts[first] + shift, starts[end] + shift);
  const changes: [run: number, from: string, to: string][] = [];
  const attribute_patches: AttributeChange[] = [];
  let step = 1;
  for (let i = 0; i < count; ) {
    let end = Math.min(i + step, count);
    if (same(i, end)) {
      i = end;
      step *= 2;
      continue;
    }
    while (end - i > 1) {
      const middle = (i + end) >>> 1;
      if (same(i, middle)) i = middle;
      else end = middle;
    }
    step = 1;
    // piece i changed; what comes before it is the same in both texts
    const x = from.slice(starts[i], starts[i + 1] - 1);
    const at = starts[i] + shift;
    let next = to.indexOf("<", at);
    if (next < 0) next = to.length;
    // the last piece runs to the end of both texts, every other one to a "<"
    if ((next === to.length) !== (i === count - 1)) return false;
    const y = to.slice(at, next);
    shift = next + 1 - starts[i + 1];
    shifts.push([i + 1, shift]);
    const piece = i++;
    if (x === y) continue;
    const tx = piece === 0 ? 0 : x.indexOf(">") + 1;
    const ty = piece === 0 ? 0 : y.indexOf(">") + 1;
    if (piece > 0 && ty === 0) return false;
    if (piece > 0 && x.slice(0, tx) !== y.slice(0, ty)) {
      const element = is_letter(x.charCodeAt(0)) ? elements[piece] : -1;
      const found = element < 0 ? undefined : attribute_changes(x.slice(0, tx - 1), y.slice(0, ty - 1), element);
      if (found === undefined) return false;
      attribute_patches.push(...found);
      if (x.slice(tx) === y.slice(ty)) continue;
    }
    // a run that appears or vanishes adds or drops a node
    if ((tx < x.length) !== (ty < y.length) || tx === x.length) return false;
    const old_text = decode(x.slice(tx));
    const new_text = decode(y.slice(ty));
    if (old_text === undefined || new_text === undefined) return false;
    changes.push([runs[piece], old_text, new_text]);
  }
  if (changes.length > 0 || attribute_patches.length > 0) {
    if (!patch_nodes(el, changes, attribute_patches, runs[count], elements[count], lag)) return false;
  }
  if (last !== undefined) {
    // the pieces of `to`: those of `from`, each shifted as the changes before it shifted it
    for (let k = 0; k < shifts.length; k++) {
      const [first, by] = shifts[k];
      const end = k + 1 < shifts.length ? shifts[k + 1][0] : count + 1;
      for (let j = first; j < end; j++) starts[j] += by;
    }
    last.text = to;
    last.pieces = pieces;
  }
  return true;
}

/** Writes the changes into the shown nodes after checking they show what the old text says. */
function patch_nodes(
  el: Element,
  changes: [run: number, from: string, to: string][],
  attribute_patches: AttributeChange[],
  runs: number,
  elements: number,
  lag: Lag | undefined,
): boolean {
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
      const value = lag?.pending_attributes.get(shown)?.get(name) ?? shown.getAttribute(name);
      if (shown.localName.toLowerCase() !== tag || value !== old_text) return false;
    }
  }
  // Of the attribute values, only a drawing's are held back: an HTML element out of sight can
  // still be reached (by the keyboard, a screen reader), and its values are few.
  const changed: (Text | Element)[] = changes.map(([run]) => nodes[run]);
  for (const [element] of attribute_patches) {
    if (shown_elements![element].namespaceURI === SVG) changed.push(shown_elements![element]);
  }
  const held = lag === undefined ? [] : lag.hold(changed);
  changes.forEach(([run, , new_text], k) => {
    if (held[k]) {
      lag!.pending.set(nodes[run], new_text);
      return;
    }
    lag?.pending.delete(nodes[run]);
    nodes[run].data = new_text;
  });
  let asked = changes.length;
  for (const [element, , name, , new_text] of attribute_patches) {
    const shown = shown_elements![element];
    const values = lag?.pending_attributes.get(shown);
    if (shown.namespaceURI === SVG && held[asked++]) {
      if (values === undefined) lag!.pending_attributes.set(shown, new Map([[name, new_text]]));
      else values.set(name, new_text);
      continue;
    }
    if (values?.delete(name) && values.size === 0) lag!.pending_attributes.delete(shown);
    shown.setAttribute(name, new_text);
  }
  return true;
}
