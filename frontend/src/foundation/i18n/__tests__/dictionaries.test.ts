// Every key the code asks for exists in all four dictionaries, and the four hold the same keys.
// A dictionary may add plural forms of a counted text ("key_one" beside "key") for the plural
// categories of its own language; the other languages read the plain key for every number.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { SUPPORTED_LOCALES } from '../locales';

const frontendRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../../..');
const sourceRoot = join(frontendRoot, 'src');

const dictionaries = Object.fromEntries(
  SUPPORTED_LOCALES.map((locale) => [
    locale,
    JSON.parse(readFileSync(join(frontendRoot, 'locales', `${locale}.json`), 'utf8')) as Record<string, unknown>,
  ]),
);

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === '__tests__' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

// translate("key"), t('key'), i18n.t(`key`) with a literal key (no template substitutions), and the
// relative times' phrase('key', count), built through translate once per count.
const KEY_CALL = /\b(?:translate|t|phrase)\(\s*(['"`])([^'"`$\\\n]+)\1/g;

function keysUsedInCode(): Map<string, string> {
  const used = new Map<string, string>();
  for (const file of sourceFiles(sourceRoot)) {
    for (const match of readFileSync(file, 'utf8').matchAll(KEY_CALL)) {
      if (!used.has(match[2])) used.set(match[2], relative(frontendRoot, file));
    }
  }
  return used;
}

const placeholders = (text: string) => [...text.matchAll(/\{\{\s*(\w+)\s*\}\}/g)].map((m) => m[1]).sort();

const PLURAL_FORM = /^(.+)_(zero|one|two|few|many|other)$/;

/** The plain key and category of a plural form the dictionary holds beside its plain key, else null. */
function pluralFormOf(dictionary: Record<string, unknown>, key: string): { base: string; category: string } | null {
  const match = PLURAL_FORM.exec(key);
  return match && match[1] in dictionary ? { base: match[1], category: match[2] } : null;
}

const plainKeys = (dictionary: Record<string, unknown>) => Object.keys(dictionary).filter((key) => !pluralFormOf(dictionary, key));

describe('dictionaries', () => {
  const used = keysUsedInCode();

  it('finds the keys that the code uses', () => {
    expect(used.has('datetime.justNow')).toBe(true);
  });

  it.each(SUPPORTED_LOCALES)('%s holds every key used in code', (locale) => {
    const missing = [...used].filter(([key]) => !(key in dictionaries[locale])).map(([key, file]) => `${key} (${file})`);
    expect(missing).toEqual([]);
  });

  it('hold the same keys in all four locales', () => {
    const english = plainKeys(dictionaries.en).sort();
    for (const locale of SUPPORTED_LOCALES) {
      expect(plainKeys(dictionaries[locale]).sort(), locale).toEqual(english);
    }
  });

  it('hold plural forms only of counted texts, for plural categories of their own language', () => {
    let forms = 0;
    for (const locale of SUPPORTED_LOCALES) {
      const categories = new Intl.PluralRules(locale).resolvedOptions().pluralCategories as string[];
      for (const key of Object.keys(dictionaries[locale])) {
        const form = pluralFormOf(dictionaries[locale], key);
        if (!form) continue;
        forms += 1;
        expect(categories, `${locale} ${key}`).toContain(form.category);
        expect(placeholders(dictionaries[locale][form.base] as string), `${locale} ${key}`).toContain('count');
      }
    }
    expect(forms).toBeGreaterThan(0);
  });

  it('hold flat, non-empty texts with the same placeholders as English', () => {
    for (const locale of SUPPORTED_LOCALES) {
      for (const [key, text] of Object.entries(dictionaries[locale])) {
        const english = dictionaries.en[pluralFormOf(dictionaries[locale], key)?.base ?? key];
        expect(typeof text === 'string' && text.trim() !== '', `${locale} ${key}`).toBe(true);
        expect(placeholders(text as string), `${locale} ${key}`).toEqual(placeholders(english as string));
      }
    }
  });
});
