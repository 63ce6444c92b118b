// The keys that the notification views keep in tables exist in all four dictionaries.
import { describe, expect, it } from 'vitest';
import en from '../../../locales/en.json';
import ja from '../../../locales/ja.json';
import ko from '../../../locales/ko.json';
import zhCN from '../../../locales/zh-CN.json';
import { ALERT_REASON_KEYS } from '../detail/detailRules';
import { GROUPING_KEYS, NOTIFICATION_EVENT_KEYS, READ_FILTER_KEYS, TYPE_FILTER_KEYS } from '../pages/listRules';

const DICTIONARIES: Record<string, Record<string, string>> = { en, 'zh-CN': zhCN, ja, ko };

const TABLE_KEYS = [
  ...Object.values(ALERT_REASON_KEYS),
  ...Object.values(NOTIFICATION_EVENT_KEYS),
  ...[...READ_FILTER_KEYS, ...TYPE_FILTER_KEYS].map(([, key]) => key),
  ...Object.values(GROUPING_KEYS).flatMap((texts) => [texts.on, texts.off]),
];

describe('notification table keys', () => {
  it.each(Object.keys(DICTIONARIES))('are all in %s', (locale) => {
    expect(TABLE_KEYS.filter((key) => !(key in DICTIONARIES[locale]))).toEqual([]);
  });
});
