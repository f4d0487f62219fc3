// How the profile screen words a refused password change. Offers `refusal_message`.

const ERROR_MEMBER = '"error":"';

/**
 * The text of a JSON member "error" when the refusal carries one (the gateway's refusing reply
 * body ends up in the command's error text); else the whole text. A member whose text has no
 * closing quote leaves the whole text too.
 */
export function refusal_message(text: string): string {
  const at = text.indexOf(ERROR_MEMBER);
  if (at < 0) return text;
  const start = at + ERROR_MEMBER.length;
  const end = text.indexOf('"', start);
  return end < 0 ? text : text.slice(start, end);
}
