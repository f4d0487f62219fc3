import { expect, test } from "vitest";
import { html, html_escape, join_html } from "../src/markup/html";

test("html_escape replaces & < > and the double quote, nothing else", () => {
  expect(html_escape(`<a href="x">Tom & Jerry's</a>`)).toBe("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry's&lt;/a&gt;");
  expect(html_escape("&amp;")).toBe("&amp;amp;");
});

test("every inserted value is escaped; markup built by html is kept", () => {
  const hostile = `"><img src=x onerror=alert(1)>`;
  const inner = html`<b>${hostile}</b>`;
  expect(html`<p title="${hostile}">${inner}${[inner, hostile]}${7}${8n}${undefined}</p>`.text).toBe(
    '<p title="&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"><b>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;</b>' +
      "<b>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;</b>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;78</p>",
  );
});

test("a value right after = is written as a double-quoted attribute", () => {
  const el = document.createElement("div");
  el.innerHTML = html`<span data-x=${"a b onclick=alert(1)"} title=${`it's`}></span>`.text;
  const span = el.firstElementChild!;
  expect(span.getAttributeNames()).toEqual(["data-x", "title"]);
  expect(span.getAttribute("data-x")).toBe("a b onclick=alert(1)");
  expect(span.getAttribute("title")).toBe("it's");
});

test("join_html puts an escaped separator between the parts", () => {
  expect(join_html(["a<", html`<i></i>`, "c"], " & ").text).toBe("a&lt; &amp; <i></i> &amp; c");
});
