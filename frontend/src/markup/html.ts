// The one way the gateway views write markup. Offers the tagged template `html`, its result
// type `Html`, `html_escape` and `join_html`. Every value put into a template is escaped unless
// it is itself `Html` (markup another template built), so a frame text can never open an element
// or an attribute. A value written directly after "=" is an attribute value and gets its double
// quotes from the template, so an unquoted attribute cannot slip in.

/** Markup built by `html`: safe to insert as it is. */
export class Html {
  constructor(readonly text: string) {}
  toString(): string {
    return this.text;
  }
}

export type Inserted = string | number | bigint | Html | readonly Inserted[] | null | undefined;

const SPECIAL = /[&<>"]/;
const SPECIAL_ALL = /[&<>"]/g;
const ENTITIES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** Replaces & < > and " by their entities; every other character, the apostrophe too, stays. */
export function html_escape(text: string): string {
  return SPECIAL.test(text) ? text.replace(SPECIAL_ALL, (c) => ENTITIES[c]) : text;
}

function insert(value: Inserted): string {
  if (value instanceof Html) return value.text;
  if (typeof value === "string") return html_escape(value);
  if (typeof value === "number" || typeof value === "bigint") return html_escape(String(value));
  if (Array.isArray(value)) {
    let out = "";
    for (const v of value) out += insert(v);
    return out;
  }
  return "";
}

/** The template's text with each value escaped (`Html` and lists of it kept as they are). */
export function html(strings: TemplateStringsArray, ...values: Inserted[]): Html {
  let out = strings[0];
  for (let i = 0; i < values.length; i++) {
    const before = strings[i];
    const text = insert(values[i]);
    out += before.charCodeAt(before.length - 1) === 0x3d ? `"${text}"` : text;
    out += strings[i + 1];
  }
  return new Html(out);
}

/** The parts one after another, with `separator` (escaped like a value) between them. */
export function join_html(parts: readonly Inserted[], separator = ""): Html {
  const sep = insert(separator);
  return new Html(parts.map(insert).join(sep));
}
