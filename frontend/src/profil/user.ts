// The account as `current_user` answers it. Offers `User` and `read_user`.
import { is_fields, is_text, is_texts, or_default, reader, required, type_wording, whole, type Reader } from "../call/read";

export interface User {
  username: string;
  groups: string[];
}

/**
 * Reads the command's result: null means nobody is signed in; an object with a text
 * `username` and, when present, a list of texts `groups` is a user. Anything else does not read.
 */
export const read_user: Reader<User | null> = reader(type_wording, (result) => {
  if (result === null) return null;
  const o = whole(result, { expected: "a user object", is: is_fields });
  const username = required(o, "username", { expected: "a string", is: is_text });
  const groups = or_default(o, "groups", { expected: "a list of strings", is: is_texts }, []);
  return { username, groups: [...groups] };
});
