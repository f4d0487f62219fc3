import { Language, LANGUAGE_STORAGE_KEY } from "../i18n/language";

function stored_code(): string | null {
  try {
    return window.localStorage ? window.localStorage.getItem(LANGUAGE_STORAGE_KEY) : null;
  } catch {
    return null;
  }
}

/**
 * The language the page starts in. A stored choice decides alone, whatever it says (anything but
 * "en" and "ro" is German); without one, the browser's preferred language by its prefix.
 */
export function initial_language(): Language {
  const stored = stored_code();
  if (stored !== null) {
    if (stored === "en") return Language.English;
    if (stored === "ro") return Language.Romanian;
    return Language.German;
  }
  const preferred = typeof navigator === "undefined" ? undefined : navigator.language;
  if (!preferred) return Language.German;
  const lower = preferred.replace(/[A-Z]/g, (c) => c.toLowerCase());
  if (lower.length >= 2 && lower.startsWith("en")) return Language.English;
  if (lower.length >= 2 && lower.startsWith("ro")) return Language.Romanian;
  return Language.German;
}
