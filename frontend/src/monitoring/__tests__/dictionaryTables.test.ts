// The keys that the monitoring views keep in tables, rather than in literal calls, exist in all
// four dictionaries.
import { describe, expect, it } from 'vitest';
import en from '../../../locales/en.json';
import ja from '../../../locales/ja.json';
import ko from '../../../locales/ko.json';
import zhCN from '../../../locales/zh-CN.json';
import { FEEDBACK_CATEGORY_KEYS } from '../feedback/feedbackRules';
import { CHANGE_TYPE_STYLES } from '../overview/ChangeTypeCard';
import { DECISION_ACTION_KEYS, DECISION_FILTER_KEYS, GATE_REASON_KEYS, GATE_STAGE_KEYS } from '../intel/intelRules';
import { CONTENT_ROLE_KEYS } from '../reader/contentRole';
import { STAGE_KEYS } from '../timeline/developmentTimes';

const DICTIONARIES: Record<string, Record<string, string>> = { en, 'zh-CN': zhCN, ja, ko };

const TABLE_KEYS = [
  ...Object.values(CONTENT_ROLE_KEYS),
  ...Object.values(FEEDBACK_CATEGORY_KEYS),
  ...Object.values(STAGE_KEYS),
  ...Object.values(CHANGE_TYPE_STYLES).map((style) => style.labelKey),
  ...Object.values(GATE_REASON_KEYS),
  ...Object.values(GATE_STAGE_KEYS),
  ...Object.values(DECISION_FILTER_KEYS),
  ...Object.values(DECISION_ACTION_KEYS),
];

describe('table keys', () => {
  it.each(Object.keys(DICTIONARIES))('are all in %s', (locale) => {
    expect(TABLE_KEYS.filter((key) => !(key in DICTIONARIES[locale]))).toEqual([]);
  });
});
