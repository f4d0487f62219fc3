import type { Lag } from "./text_patch";

// A frame of a long list changes a text or two in every row, and a frame of a history redraws every
// chart's path; laying out every changed node costs more than everything else of the frame
// together, while the window shows only part of them. So a change far outside the window (more
// than half the window's height above or below it) is held back: its text node keeps its old data,
// a drawing's element its old attribute value, until the node comes near the window (a scroll or a
// resize brings it: the scroll events run before the window is drawn) or the content is rebuilt.
// What is drawn is always the latest frame; only the nodes out of sight lag.
//
// Where a node lies is asked once and then kept while the content's box (its place in the window
// and its size) and the window's size stay as they were and no scroll, resize or rebuild came:
// a frame that only changes texts and values in place moves nothing, and most frames ask nothing.

export interface HeldChanges extends Lag {
  /** Writes the held changes that are now near the window, or all of them. */
  catch_up(all: boolean): void;
}

/** Whether the node (an element, or a text node's element) lies within half the window's height
 * of the window. */
export function near_window(node: Text | Element): boolean {
  const element = node.nodeType === Node.ELEMENT_NODE ? (node as Element) : node.parentElement;
  const box = element?.getBoundingClientRect();
  if (box === undefined) return true;
  const view = node.ownerDocument.defaultView;
  const height = view?.innerHeight ?? 0;
  return box.bottom >= -height / 2 && box.top <= height * 1.5;
}

/** The content's box and the window's size, as one comparable text. */
function placement(content: Element): string {
  const box = content.getBoundingClientRect();
  const view = content.ownerDocument.defaultView;
  return `${box.top} ${box.left} ${box.width} ${box.height} ${view?.innerWidth} ${view?.innerHeight}`;
}

/** The held changes of the nodes inside `content`. */
export function held_changes(content: Element, near: (node: Text | Element) => boolean = near_window): HeldChanges {
  const pending = new Map<Text, string>();
  const pending_attributes = new Map<Element, Map<string, string>>();
  // each node's answer of `near`, while the placement is `placed`
  let known = new WeakMap<Text | Element, boolean>();
  let placed: string | undefined;
  const forget = () => {
    known = new WeakMap();
    placed = undefined;
  };
  // the held changes of the nodes now near the window, or all of them
  const due = <N extends Text | Element, V>(held: Map<N, V>, all: boolean) =>
    all ? [...held] : [...held].filter(([node]) => near(node));
  return {
    pending,
    pending_attributes,
    hold(nodes) {
      if (nodes.length === 0) return [];
      const now = placement(content);
      if (now !== placed) {
        known = new WeakMap();
        placed = now;
      }
      // every box is read before any node is written, so the layout is computed once
      return nodes.map((node) => {
        let is_near = known.get(node);
        if (is_near === undefined) {
          is_near = near(node);
          known.set(node, is_near);
        }
        return !is_near;
      });
    },
    catch_up(all) {
      forget();
      // every box is read before any node is written, so the layout is computed once
      const texts = due(pending, all);
      const drawings = due(pending_attributes, all);
      for (const [node, data] of texts) {
        node.data = data;
        pending.delete(node);
      }
      for (const [element, values] of drawings) {
        for (const [name, value] of values) element.setAttribute(name, value);
        pending_attributes.delete(element);
      }
    },
  };
}
