import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { changeLocale, i18n, translate } from '../i18n';
import { detectLocale, normalizeLocale } from '../locales';

describe('normalizeLocale', () => {
  it.each([
    ['', 'en'],
    [undefined, 'en'],
    ['en', 'en'],
    ['en-GB', 'en'],
    ['EN-us', 'en'],
    ['zh', 'zh-CN'],
    ['zh-CN', 'zh-CN'],
    ['zh-TW', 'zh-CN'],
    ['ZH-hk', 'zh-CN'],
    ['Zh-Hant', 'zh-CN'],
    ['ZH', 'en'],
    ['ja', 'ja'],
    ['ja-JP', 'ja'],
    ['ja_JP', 'en'],
    ['JA', 'en'],
    ['ko-KR', 'ko'],
    ['  ko  ', 'ko'],
    ['fr-FR', 'en'],
  ])('%j gives %s', (input, expected) => {
    expect(normalizeLocale(input)).toBe(expected);
  });
});

describe('current locale', () => {
  beforeEach(() => {
    localStorage.clear();
  });

  afterEach(async () => {
    vi.restoreAllMocks();
    await changeLocale('en');
  });

  it.each([
    ['ja', 'fr-FR', 'ja'],
    ['zh', 'ko-KR', 'ko'],
    ['ZH-CN', 'zh-TW', 'zh-CN'],
    [null, 'ja-JP', 'ja'],
    [null, '', 'en'],
  ])('stored %j with browser language %j gives %s', (storedCode, browserLanguage, expected) => {
    if (storedCode !== null) localStorage.setItem('quorvel_web_locale', storedCode);
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(browserLanguage);
    expect(detectLocale()).toBe(expected);
  });

  it('changeLocale stores the bare code and switches the language', async () => {
    await changeLocale('ko');
    expect(localStorage.getItem('quorvel_web_locale')).toBe('ko');
    expect(detectLocale()).toBe('ko');
    expect(translate('datetime.justNow')).toBe('방금');
  });

  it.each(['zh-CN', 'ja', 'ko', 'en'] as const)('the document language follows a switch to %s', async (code) => {
    document.documentElement.lang = 'zh-CN';
    await changeLocale(code === 'zh-CN' ? 'en' : 'zh-CN');
    await changeLocale(code);
    expect(document.documentElement.lang).toBe(code);
  });

  it('changeLocale still switches the language when storage refuses the write', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    await changeLocale('ja');
    expect(translate('datetime.justNow')).toBe('たった今');
  });
});

describe('translate', () => {
  afterEach(async () => {
    await changeLocale('en');
  });

  it('falls back to English, then to the key itself', async () => {
    i18n.addResource('en', 'translation', 'test.onlyEnglish', 'Only in English');
    await changeLocale('ja');
    expect(translate('test.onlyEnglish')).toBe('Only in English');
    expect(translate('test.nowhere.at.all')).toBe('test.nowhere.at.all');
  });

  it.each([
    ['fills a number as decimal text', 'datetime.minutesAgo', { count: 1 }, '1 min ago'],
    ['fills counts without plural forms', 'datetime.hoursAgo', { count: 12.5 }, '12.5 h ago'],
    ['leaves an absent placeholder as written', 'datetime.yesterday', {}, 'Yesterday {{time}}'],
    ['empties a placeholder given without a value', 'datetime.yesterday', { time: undefined }, 'Yesterday '],
    ['inserts values unescaped', 'a11y.removeTag', { item: '<b>&' }, 'Remove <b>&'],
    ['never takes values as options', 'a11y.removeTag', { item: 'x', lng: 'ja' }, 'Remove x'],
  ])('%s', (_name, key, values, expected) => {
    expect(translate(key, values)).toBe(expected);
  });

  it.each([
    ['en', 1, '1 more source reported the same event'],
    ['en', 2, '2 more sources reported the same event'],
    ['en', 0, '0 more sources reported the same event'],
    ['zh-CN', 1, null],
  ] as const)('reads a count in %s for %d through the plural form where there is one', async (locale, count, expected) => {
    await changeLocale(locale);
    const base = i18n.getResource(locale, 'translation', 'monitors.clusterMoreSources') as string;
    expect(translate('monitors.clusterMoreSources', { count })).toBe(expected ?? base.replace('{{count}}', String(count)));
  });

  it('ignores white space inside the braces', () => {
    i18n.addResource('en', 'translation', 'test.spaced', 'Hi {{ name }}');
    expect(translate('test.spaced', { name: 'Ada' })).toBe('Hi Ada');
  });
});
