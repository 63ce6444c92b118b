// The localisation library, set up once when the page script loads.
import { createInstance } from 'i18next';
import { initReactI18next } from 'react-i18next';
import en from '../../../locales/en.json?text';
import ja from '../../../locales/ja.json?text';
import ko from '../../../locales/ko.json?text';
import zhCN from '../../../locales/zh-CN.json?text';
import { detectLocale, FALLBACK_LOCALE, LOCALE_STORAGE_KEY, type LocaleCode } from './locales';

export type TranslateValues = Record<string, string | number | boolean | null | undefined>;

/**
 * The dictionaries as JSON text, each parsed when its language is first needed: the page starts
 * with the current language and English (the fallback) only.
 */
const dictionaryTexts: Record<LocaleCode, string> = { en, 'zh-CN': zhCN, ja, ko };

export const i18n = createInstance();

/** Makes the language's dictionary available, parsing it on its first use. */
function loadDictionary(code: LocaleCode): void {
  if (!i18n.hasResourceBundle(code, 'translation')) {
    i18n.addResourceBundle(code, 'translation', JSON.parse(dictionaryTexts[code]) as Record<string, string>);
  }
}

const startLocale = detectLocale();

void i18n.use(initReactI18next).init({
  resources: Object.fromEntries(
    [...new Set([startLocale, FALLBACK_LOCALE])].map((code) => [code, { translation: JSON.parse(dictionaryTexts[code]) as Record<string, string> }]),
  ),
  lng: startLocale,
  fallbackLng: FALLBACK_LOCALE,
  ns: ['translation'],
  defaultNS: 'translation',
  // Dotted keys are whole keys of a flat dictionary, never paths or namespaces.
  keySeparator: false,
  nsSeparator: false,
  // The view layer renders values as text, so nothing is escaped here.
  interpolation: { escapeValue: false },
  initAsync: false,
});

// The document's language follows the interface, so screen readers and the choice of CJK glyphs
// match the text shown.
function followInDocument(language: string): void {
  if (typeof document !== 'undefined' && language) document.documentElement.lang = language;
}
followInDocument(i18n.language);
i18n.on('languageChanged', followInDocument);

/**
 * Calls `listener` whenever the texts `translate` answers may change: the language switched, or a
 * dictionary added, changed or removed (a language's dictionary arrives on its first use).
 * Answers the function that stops the calls.
 */
export function onTextsChanged(listener: () => void): () => void {
  i18n.on('languageChanged', listener);
  i18n.store.on('added', listener);
  i18n.store.on('removed', listener);
  return () => {
    i18n.off('languageChanged', listener);
    i18n.store.off('added', listener);
    i18n.store.off('removed', listener);
  };
}

/** Stores the code and switches the displayed language. */
export function changeLocale(code: LocaleCode): Promise<unknown> {
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, code);
  } catch {
    // Storage disabled or full: the language still changes for this page's life.
  }
  loadDictionary(code);
  return i18n.changeLanguage(code);
}

/**
 * The text of a key in the current language (English when the current dictionary
 * lacks it, the key itself when no dictionary has it) with "{{name}}" filled in.
 * A placeholder whose name is absent stays as written; a name given without a value
 * becomes empty. Values never act as options of the library, except that a numeric
 * "count" also picks the key's plural form where a dictionary has one ("key_one"),
 * as the views' own lookups do.
 */
export function translate(key: string, values?: TranslateValues): string {
  if (!values) return i18n.t(key);
  const replace: Record<string, string | number | boolean> = {};
  for (const [name, value] of Object.entries(values)) {
    replace[name] = value ?? '';
  }
  return typeof values.count === 'number' ? i18n.t(key, { replace, count: values.count }) : i18n.t(key, { replace });
}
