// How the profile screen words a refused password change. Offers `refusal_message`.

import { ESCAPES } from "../gateway/json/grammar";

const ERROR_MEMBER = '"error":"';

const HEX4 = /^[0-9a-fA-F]{4}$/;

/**
 * The JSON string text that starts at `start` (after its opening quote), decoded, or undefined
 * when no closing quote follows. An escape that JSON does not know is kept as it stands, so a
 * sloppy reply still shows its message.
 */
function json_string_at(text: string, start: number): string | undefined {
  let out = "";
  let at = start;
  while (at < text.length) {
    const c = text[at];
    if (c === '"') return out;
    if (c !== "\\") {
      out += c;
      at++;
      continue;
    }
    const kind = text[at + 1];
    if (kind === undefined) return undefined;
    const short = ESCAPES.get(kind);
    const hex = kind === "u" ? text.slice(at + 2, at + 6) : "";
    if (short !== undefined) {
      out += short;
      at += 2;
    } else if (HEX4.test(hex)) {
      // the two halves of a pair arrive as two escapes and join in the text
      out += String.fromCharCode(parseInt(hex, 16));
      at += 6;
    } else {
      out += c + kind;
      at += 2;
    }
  }
  return undefined;
}

/**
 * The text of a JSON member "error" when the refusal carries one (the gateway's refusing reply
 * body ends up in the command's error text), with its escapes decoded; else the whole text. A
 * member whose text has no closing quote leaves the whole text too.
 */
export function refusal_message(text: string): string {
  const at = text.indexOf(ERROR_MEMBER);
  if (at < 0) return text;
  return json_string_at(text, at + ERROR_MEMBER.length) ?? text;
}
