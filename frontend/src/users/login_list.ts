// The unlock-all button carries the locked logins in one attribute value, joined by ",". A login
// may hold any character, a comma included, so "%" and "," inside a login are written as "%25" and
// "%2C": the list splits into exactly the logins it was made of. Offers `login_list` and
// `logins_in`.

const ESCAPED = /[%,]/g;
const ESCAPES = /%25|%2C/g;

/** The logins as one list text; every login should be non-empty. */
export function login_list(logins: readonly string[]): string {
  return logins.map((login) => login.replace(ESCAPED, (c) => (c === "%" ? "%25" : "%2C"))).join(",");
}

/** The logins a list text was made of, in order; empty parts (no login is empty) are left out. */
export function logins_in(list: string): string[] {
  return list
    .split(",")
    .filter((part) => part !== "")
    .map((part) => part.replace(ESCAPES, (e) => (e === "%25" ? "%" : ",")));
}
