import { createRenderEffect, type Accessor } from "solid-js";

/**
 * A `div.content` showing a derived HTML text. The element is written only when the text differs
 * from the one last written, so an unchanged view keeps its nodes, scroll position and focus.
 */
export function HtmlContent(props: { html: Accessor<string> }) {
  const el = (<div class="content" />) as HTMLDivElement;
  let shown: string | undefined;
  createRenderEffect(() => {
    const text = props.html();
    if (text === shown) return;
    shown = text;
    el.innerHTML = text;
  });
  return el;
}
