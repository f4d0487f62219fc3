// The account as `current_user` answers it. Offers `User` and `read_user`.

export interface User {
  username: string;
  groups: string[];
}

/**
 * Reads the command's result: null means nobody is signed in; an object with a text
 * `username` and, when present, a list of texts `groups` is a user. Anything else does not
 * read (undefined).
 */
export function read_user(result: unknown): User | null | undefined {
  if (result === null) return null;
  if (typeof result !== "object" || Array.isArray(result)) return undefined;
  const { username, groups } = result as { username?: unknown; groups?: unknown };
  if (typeof username !== "string") return undefined;
  if (groups === undefined) return { username, groups: [] };
  if (!Array.isArray(groups) || !groups.every((g) => typeof g === "string")) return undefined;
  return { username, groups: [...groups] };
}
