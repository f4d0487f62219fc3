// Bringing a shown element to a new HTML text without parsing it, when the new text differs from
// the shown one only inside text runs (a rate, a relative time) and every tag stays as it was.
// Offers `patch_texts`. Such a frame changes just the data of some text nodes; anything else (a
// tag, an attribute, a run that appears or vanishes, an entity the views do not write) is left to
// the parse and node-by-node update.

// The four entities the markup template writes, and decimal ones the views write for arrows.
const ENTITY = /&(?:(amp|lt|gt|quot)|#([0-9]{1,7}));/g;
const NAMED: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"' };
const OTHER_ENTITY = /&(?!(?:amp|lt|gt|quot|#[0-9]{1,7});)/;
// Characters the parser would change or drop in a text run.
const PARSER_CHANGES = /[\r\0]/;

/** The run's text as the parser would give it, or undefined where that is not sure. */
function decode(run: string): string | undefined {
  if (PARSER_CHANGES.test(run) || run.startsWith("\n")) return undefined;
  if (!run.includes("&")) return run;
  if (OTHER_ENTITY.test(run)) return undefined;
  let sure = true;
  const text = run.replace(ENTITY, (_, name: string | undefined, code: string | undefined) => {
    if (name !== undefined) return NAMED[name];
    // below U+00A0 and in the surrogate range the parser maps or replaces the code
    const n = Number(code);
    if (n < 0xa0 || (n >= 0xd800 && n <= 0xdfff) || n > 0x10ffff) sure = false;
    return sure ? String.fromCodePoint(n) : "";
  });
  return sure ? text : undefined;
}

/**
 * Brings the children of `el`, which show the text `from`, to the text `to` by changing only
 * text node data, and says whether it could. On false nothing was changed. Before anything is
 * changed, the count of text nodes and the data of every node about to change must match `from`,
 * so a content that someone else changed is never patched in the wrong place.
 */
export function patch_texts(el: Element, from: string, to: string): boolean {
  const a = from.split("<");
  const b = to.split("<");
  if (a.length !== b.length) return false;
  // piece 0 is the text before the first tag; every other piece is "tag>run"
  const changes: [run: number, from: string, to: string][] = [];
  let runs = 0;
  for (let i = 0; i < a.length; i++) {
    const x = a[i];
    const y = b[i];
    const tx = i === 0 ? 0 : x.indexOf(">") + 1;
    if (i > 0 && tx === 0) return false;
    if (x === y) {
      if (tx < x.length) runs++;
      continue;
    }
    const ty = i === 0 ? 0 : y.indexOf(">") + 1;
    if (tx !== ty || (i > 0 && x.slice(0, tx) !== y.slice(0, ty))) return false;
    // a run that appears or vanishes adds or drops a node
    if ((tx < x.length) !== (ty < y.length) || tx === x.length) return false;
    const old_text = decode(x.slice(tx));
    const new_text = decode(y.slice(ty));
    if (old_text === undefined || new_text === undefined) return false;
    changes.push([runs, old_text, new_text]);
    runs++;
  }
  if (changes.length === 0) return true;
  const nodes: Text[] = [];
  const walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
  if (nodes.length !== runs) return false;
  for (const [run, old_text] of changes) {
    if (nodes[run].data !== old_text) return false;
  }
  for (const [run, , new_text] of changes) nodes[run].data = new_text;
  return true;
}
