import { createRenderEffect, type Accessor } from "solid-js";

// What a user has put into a form field of the content: carried over into the field of the same
// id when a new text replaces the content, so a frame never wipes what is being typed.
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
    input.value = s.value;
    if (s.focused) {
      input.focus();
      const [start, end, direction] = s.selection;
      if (start !== null && end !== null) input.setSelectionRange(start, end, direction ?? undefined);
    }
  }
}

/**
 * A `div.content` showing a derived HTML text. The element is written only when the text differs
 * from the one last written, so an unchanged view keeps its nodes, scroll position and focus; a
 * changed text keeps what was typed into its fields, with focus and caret. `on_click` is the
 * content's one delegated click listener.
 */
export function HtmlContent(props: { html: Accessor<string>; on_click?: (ev: MouseEvent) => void }) {
  const el = (<div class="content" onClick={(ev) => props.on_click?.(ev)} />) as HTMLDivElement;
  let shown: string | undefined;
  createRenderEffect(() => {
    const text = props.html();
    if (text === shown) return;
    shown = text;
    const fields = field_states(el);
    el.innerHTML = text;
    if (fields.length > 0) restore(el, fields);
  });
  return el;
}
