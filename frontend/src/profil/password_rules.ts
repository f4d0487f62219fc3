// The rules a new password must meet before the page sends it, checked in a fixed order.
// Offers `password_problem` (the text key of the first rule broken, or nothing).

const UPPER = /\p{Uppercase}/u;
const LOWER = /\p{Lowercase}/u;
// A special character is anything that is neither a letter of any script nor a number.
const NOT_ALPHANUMERIC = /[^\p{Alphabetic}\p{N}]/u;

export type PasswordProblem =
  | "profil.pw.enter_current"
  | "profil.pw.policy_len"
  | "profil.pw.policy_classes"
  | "profil.pw.mismatch";

/**
 * The first rule that the three fields break, as the key of its message; nothing when all hold.
 * Lengths count characters (code points), not UTF-16 units; nothing is trimmed, and the two new
 * fields are compared exactly.
 */
export function password_problem(current: string, fresh: string, repeat: string): PasswordProblem | undefined {
  if (current === "") return "profil.pw.enter_current";
  let length = 0;
  for (const _ of fresh) length++;
  if (length < 8) return "profil.pw.policy_len";
  if (!UPPER.test(fresh) || !LOWER.test(fresh) || !NOT_ALPHANUMERIC.test(fresh)) return "profil.pw.policy_classes";
  if (fresh !== repeat) return "profil.pw.mismatch";
  return undefined;
}
