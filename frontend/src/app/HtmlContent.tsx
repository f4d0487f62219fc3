import { createRenderEffect, onCleanup, type Accessor } from "solid-js";
import { morph_children } from "./morph";
import { held_changes } from "./held_changes";
import { patch_in_place, type SplitText } from "./text_patch";

// What a user has put into a form field of the content. The morph keeps most fields as they are;
// a field whose place it could not keep gets its text, focus and caret back from here.
interface FieldState {
  id: string;
  value: string;
  focused: boolean;
  selection: [number | null, number | null, "forward" | "backward" | "none" | null];
}

function field_states(el: HTMLElement): FieldState[] {
  const active = el.ownerDocument.activeElement;
  return Array.from(el.querySelectorAll<HTMLInputElement>("input[id]"), (input) => ({
    id: input.id,
    value: input.value,
    focused: input === active,
    selection: [input.selectionStart, input.selectionEnd, input.selectionDirection],
  }));
}

function restore(el: HTMLElement, states: FieldState[]): void {
  const inputs = new Map(Array.from(el.querySelectorAll<HTMLInputElement>("input[id]"), (i) => [i.id, i]));
  for (const s of states) {
    const input = inputs.get(s.id);
    if (!input) continue;
    if (input.value !== s.value) input.value = s.value;
    if (s.focused && el.ownerDocument.activeElement !== input) {
      input.focus();
      const [start, end, direction] = s.selection;
      if (start !== null && end !== null) input.setSelectionRange(start, end, direction ?? undefined);
    }
  }
}

/**
 * A `div.content` showing a derived HTML text. The element is touched only when the text differs
 * from the one last written, and then only where the new text differs: an unchanged part keeps
 * its nodes, scroll position and focus, and what was typed into a form field survives a new
 * frame, with focus and caret. A changed text or drawing (an SVG attribute value) far outside the
 * window is written only when it comes near it (`held_changes`). `on_click` is the content's one
 * delegated click listener.
 */
export function HtmlContent(props: { html: Accessor<string>; on_click?: (ev: MouseEvent) => void }) {
  const el = (<div class="content" onClick={(ev) => props.on_click?.(ev)} />) as HTMLDivElement;
  const parser = document.createElement("template");
  let shown: string | undefined;
  const held = held_changes(el);
  const split: SplitText = {};
  const on_move = () => held.catch_up(false);
  // a selection (caret browsing, find, a copy) reads the document's text out of sight too
  const on_select = () => held.catch_up(true);
  addEventListener("scroll", on_move, { capture: true, passive: true });
  addEventListener("resize", on_move, { passive: true });
  document.addEventListener("selectionchange", on_select);
  document.addEventListener("copy", on_select, { capture: true });
  onCleanup(() => {
    removeEventListener("scroll", on_move, { capture: true });
    removeEventListener("resize", on_move);
    document.removeEventListener("selectionchange", on_select);
    document.removeEventListener("copy", on_select, { capture: true });
  });
  createRenderEffect(() => {
    const text = props.html();
    if (text === shown) return;
    const before = shown;
    shown = text;
    // most frames change only numbers and times: then no parse and no walk through the nodes
    if (before !== undefined && patch_in_place(el, before, text, held, split)) return;
    held.catch_up(true);
    const fields = field_states(el);
    parser.innerHTML = text;
    morph_children(el, parser.content);
    if (fields.length > 0) restore(el, fields);
  });
  return el;
}
