// Locale codes of the interface and how the current one is chosen.

export const SUPPORTED_LOCALES = ['en', 'zh-CN', 'ja', 'ko'] as const;

export type LocaleCode = (typeof SUPPORTED_LOCALES)[number];

/** Local storage key holding the bare locale code (no JSON). */
export const LOCALE_STORAGE_KEY = 'quorvel_web_locale';

export const FALLBACK_LOCALE: LocaleCode = 'en';

function isSupportedLocale(value: unknown): value is LocaleCode {
  return (SUPPORTED_LOCALES as readonly unknown[]).includes(value);
}

/**
 * Maps any language tag to one of the four codes. Exact matches are case-sensitive,
 * prefixes ("en-", "zh-", ...) are not: "ZH" gives "en" while "zh-TW" gives "zh-CN".
 */
export function normalizeLocale(value?: unknown): LocaleCode {
  const text = typeof value === 'string' ? value.trim() : '';
  const lower = text.toLowerCase();
  if (text === '' || text === 'en' || lower.startsWith('en-')) return 'en';
  if (text === 'zh-CN' || text === 'zh' || lower.startsWith('zh-')) return 'zh-CN';
  if (text === 'ja' || lower.startsWith('ja-')) return 'ja';
  if (text === 'ko' || lower.startsWith('ko-')) return 'ko';
  return 'en';
}

function readStoredLocale(): string | null {
  try {
    return window.localStorage.getItem(LOCALE_STORAGE_KEY);
  } catch {
    return null;
  }
}

/**
 * The current interface locale: the stored code when it is exactly one of the four,
 * else the browser's language. Read afresh on every call, so request headers follow
 * a change at once.
 */
export function detectLocale(): LocaleCode {
  if (typeof window === 'undefined') return FALLBACK_LOCALE;
  const stored = readStoredLocale();
  if (isSupportedLocale(stored)) return stored;
  const browserLanguage = typeof navigator !== 'undefined' ? navigator.language : '';
  return browserLanguage ? normalizeLocale(browserLanguage) : FALLBACK_LOCALE;
}
