// Bringing a shown element's children to a new HTML text by changing only what differs. Offers
// `morph_children`. Nodes that stay keep their identity, so a form field keeps what was typed,
// its focus and caret, and the browser restyles and lays out only what changed.

/** Whether the two elements have the same data- attributes with the same values. */
function same_data(x: Element, y: Element): boolean {
  const xs = x.attributes;
  const ys = y.attributes;
  let count = 0;
  for (let k = 0; k < xs.length; k++) {
    const { name, value } = xs[k];
    if (!name.startsWith("data-")) continue;
    if (y.getAttribute(name) !== value) return false;
    count++;
  }
  for (let k = 0; k < ys.length; k++) if (ys[k].name.startsWith("data-")) count--;
  return count === 0;
}

// Elements match when tag, class list and data- values agree; otherwise the (small) element is
// replaced. A button's data- values are what a click on it sends: one that now stands for another
// row is a new button, so a click pressed on the old one never lands as the other row's action
// (the old button, out of the document, keeps its own values).
function same_kind(a: Node, b: Node): boolean {
  if (a.nodeType !== b.nodeType) return false;
  if (a.nodeType !== Node.ELEMENT_NODE) return true;
  const x = a as Element;
  const y = b as Element;
  return (
    x.localName === y.localName &&
    x.namespaceURI === y.namespaceURI &&
    x.getAttribute("class") === y.getAttribute("class") &&
    same_data(x, y)
  );
}

function morph_attributes(shown: Element, fresh: Element): void {
  for (const name of shown.getAttributeNames()) {
    if (!fresh.hasAttribute(name)) shown.removeAttribute(name);
  }
  for (const attr of Array.from(fresh.attributes)) {
    if (shown.getAttribute(attr.name) !== attr.value) shown.setAttribute(attr.name, attr.value);
  }
}

function morph_node(shown: Node, fresh: Node): void {
  // The browser compares a whole subtree far faster than a walk through it here.
  if (shown.isEqualNode(fresh)) return;
  if (shown.nodeType === Node.ELEMENT_NODE) {
    morph_attributes(shown as Element, fresh as Element);
    morph_children(shown as Element, fresh as Element);
  } else if (shown.nodeValue !== fresh.nodeValue) {
    shown.nodeValue = fresh.nodeValue;
  }
}

/**
 * Makes the children of `shown` equal to those of `fresh`, taking nodes over from `fresh`. A row
 * added or dropped in front of others is noticed one step ahead, so the rows after it are kept.
 */
export function morph_children(shown: Element | DocumentFragment, fresh: Element | DocumentFragment): void {
  let old = shown.firstChild;
  let next = fresh.firstChild;
  while (next) {
    if (old && !same_kind(old, next)) {
      if (next.nextSibling && same_kind(old, next.nextSibling)) {
        // `next` is new: it goes in before the old node, which matches what follows it
        const after = next.nextSibling;
        shown.insertBefore(next, old);
        next = after;
        continue;
      }
      if (old.nextSibling && same_kind(old.nextSibling, next)) {
        // the old node is gone from the new text
        const old_after: ChildNode = old.nextSibling;
        shown.removeChild(old);
        old = old_after;
        continue;
      }
    }
    const after = next.nextSibling;
    if (old && same_kind(old, next)) {
      morph_node(old, next);
      old = old.nextSibling;
    } else if (old) {
      const old_after = old.nextSibling;
      shown.replaceChild(next, old);
      old = old_after;
    } else {
      shown.appendChild(next);
    }
    next = after;
  }
  while (old) {
    const old_after = old.nextSibling;
    shown.removeChild(old);
    old = old_after;
  }
}
