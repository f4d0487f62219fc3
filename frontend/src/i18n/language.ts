import { createContext, createSignal, useContext, type Accessor, type Setter } from "solid-js";

/** The page language; the numbering is the order of the language chips. */
export enum Language {
  German = 0,
  English = 1,
  Romanian = 2,
}

export const LANGUAGES: readonly Language[] = [Language.German, Language.English, Language.Romanian];
const CODES = ["de", "en", "ro"] as const;
const LABELS = ["Deutsch", "English", "Română"] as const;

/** Code under which the language is stored ("de", "en", "ro"). */
export const language_code = (language: Language): string => CODES[language];
/** The language's own name; never translated. */
export const language_label = (language: Language): string => LABELS[language];

export const LANGUAGE_STORAGE_KEY = "quorvel.lang";

/** The reactive cell that views read the language from, provided by the root view. */
export interface LanguageCell {
  get: Accessor<Language>;
  set: Setter<Language>;
}

export const LanguageContext = createContext<LanguageCell>();

// Plain copy of the current language for code that runs outside any view (event handlers that
// build a message once); always written before the reactive cell.
let language_global: Language = Language.German;
// The cell of the page's root view. Handlers run without an owner, so they cannot reach the
// context; a language change made from one still has to reach every view.
let root_cell: LanguageCell | undefined;

export function global_language(): Language {
  return language_global;
}

/** Creates the page's language cell; called once by the root view at start. */
export function create_language_cell(initial: Language): LanguageCell {
  language_global = initial;
  // Setting never compares: every write notifies the readers.
  const [get, set] = createSignal(initial, { equals: false });
  root_cell = { get, set };
  return root_cell;
}

/** The current language; inside a view the read subscribes the view to later changes. */
export function current_language(): Language {
  const cell = useContext(LanguageContext);
  return cell ? cell.get() : language_global;
}

/** Makes `language` current for every view at once and remembers it for the next start. */
export function set_language(language: Language): void {
  language_global = language;
  (useContext(LanguageContext) ?? root_cell)?.set(language);
  try {
    window.localStorage?.setItem(LANGUAGE_STORAGE_KEY, language_code(language));
  } catch {
    // Storage may be unavailable or full: the choice then lasts until the page is reloaded.
  }
}

/** Drops the root cell; for tests that build several roots in one page. */
export function reset_language_state(): void {
  language_global = Language.German;
  root_cell = undefined;
}
