import { TABLE, type TextKey } from "./table";
import { current_language, type Language } from "./language";

/**
 * The text of `key` in `language`; the German text when that language has none, and the key
 * itself when the table does not hold it (a text that reached here past the type check; keys
 * compare as whole texts, case-sensitive).
 */
export function translate_in(language: Language, key: TextKey): string {
  if (!Object.hasOwn(TABLE, key)) return key;
  const row = TABLE[key];
  return row[language] || row[0];
}

/** The text of `key` in the current language; inside a view it follows language changes. */
export function translate(key: TextKey): string {
  return translate_in(current_language(), key);
}

/** Puts `value` in place of every "{}" of `text`, literally (no replacement patterns). */
export function fill(text: string, value: string | number): string {
  return text.split("{}").join(String(value));
}
