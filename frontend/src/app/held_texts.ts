import type { Lag } from "./text_patch";

// A frame of a long list changes a text or two in every row, and laying out every changed text
// costs more than everything else of the frame together, while the window shows only a few of the
// rows. So a changed text far outside the window (more than half the window's height above or below
// it) is held back: its node keeps its old data until the node comes near the window (a scroll or a
// resize brings it: the scroll events run before the window is drawn) or the content is rebuilt.
// What is drawn is always the latest frame; only the nodes out of sight lag.

export interface HeldTexts extends Lag {
  /** Writes the held texts that are now near the window, or all of them. */
  catch_up(all: boolean): void;
}

/** Whether the node's element lies within half the window's height of the window. */
export function near_window(node: Text): boolean {
  const box = node.parentElement?.getBoundingClientRect();
  if (box === undefined) return true;
  const view = node.ownerDocument.defaultView;
  const height = view?.innerHeight ?? 0;
  return box.bottom >= -height / 2 && box.top <= height * 1.5;
}

export function held_texts(near: (node: Text) => boolean = near_window): HeldTexts {
  const pending = new Map<Text, string>();
  return {
    pending,
    hold: (node) => !near(node),
    catch_up(all) {
      if (pending.size === 0) return;
      // every box is read before any node is written, so the layout is computed once
      const due = all ? [...pending] : [...pending].filter(([node]) => near(node));
      for (const [node, data] of due) {
        node.data = data;
        pending.delete(node);
      }
    },
  };
}
