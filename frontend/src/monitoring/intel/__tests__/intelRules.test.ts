import { describe, expect, it } from 'vitest';
import en from '../../../../locales/en.json';
import {
  decisionFilterFromQuery,
  decisionReasonText,
  gateReasonText,
  gateScoreSuffix,
  gateStageLabel,
  intelPageCount,
  intelTabFromPath,
  isLongSummary,
  legacyTimelineTarget,
  type Translate,
} from '../intelRules';

// Behaves like the app's translate: a missing key comes back unchanged, "{{name}}" is filled in.
const dictionary: Record<string, string> = en;
const t: Translate = (key, values) => {
  const text = Object.prototype.hasOwnProperty.call(dictionary, key) ? dictionary[key] : key;
  return text.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => (values && name in values ? String(values[name]) : whole));
};

describe('intelTabFromPath', () => {
  it.each([
    ['/app/monitors/m1/developments', 'developments'],
    ['/app/monitors/m1/decisions', 'decisions'],
    ['/app/monitors/m1/evidence', 'evidence'],
    ['/app/monitors/m1', 'developments'],
    ['/app/monitors/decisions/developments', 'developments'],
    ['/app/monitors/evidence', 'developments'],
    ['/app/monitors/decisions/evidence', 'evidence'],
    ['/app/monitors/a%2Fdecisions/developments', 'developments'],
  ])('%s shows %s', (path, tab) => {
    expect(intelTabFromPath(path)).toBe(tab);
  });
});

describe('address values', () => {
  it.each([
    ['wake', 'wake'],
    ['drop', 'drop'],
    ['all', 'all'],
    ['WAKE', 'all'],
    [null, 'all'],
    ['constructor', 'all'],
  ])('filter %s reads as %s', (value, filter) => {
    expect(decisionFilterFromQuery(value)).toBe(filter);
  });

  it.each([
    [0, 1],
    [1, 1],
    [30, 1],
    [31, 2],
    [61, 3],
    [Number.NaN, 1],
  ])('a total of %s gives %s pages', (total, pages) => {
    expect(intelPageCount(total)).toBe(pages);
  });

  it.each([
    ['x'.repeat(280), false],
    ['x'.repeat(281), true],
    ['a\nb\nc', false],
    ['a\nb\nc\nd', true],
  ])('summary %#: long is %s', (text, long) => {
    expect(isLongSummary(text)).toBe(long);
  });
});

describe('legacyTimelineTarget', () => {
  it.each([
    [undefined, 'alerts', 'a1', '/app/monitors'],
    ['m1', 'alerts', ' a1 ', '/app/monitors/m1/developments?alertId=a1'],
    ['m1', 'alerts', '  ', '/app/monitors/m1/decisions?filter=wake'],
    ['m1', 'decisions', 'a 1', '/app/monitors/m1/decisions?alertId=a+1'],
    ['m1', 'evidence', 'a1', '/app/monitors/m1/evidence'],
    ['m1', null, null, '/app/monitors/m1/developments'],
    ['m1', 'other', 'a1', '/app/monitors/m1/developments?alertId=a1'],
  ])('id %s, tab %s, alert %s → %s', (id, tab, alertId, target) => {
    expect(legacyTimelineTarget(id, tab, alertId)).toBe(target);
  });
});

describe('gateReasonText', () => {
  it.each([
    ['content_role_repost', '', 'Content role “repost” — dropped'],
    ['content_role_', 'ignored', 'Content role “unknown” — dropped'],
    ['content_role', '', 'Content role “unknown” — dropped'],
    ['llm_failed_keep_wake', ' timeout ', 'AI judge failed — kept rule instant alert: timeout'],
    ['llm_drop', 'off topic', 'off topic'],
    ['llm_drop', '', 'AI judge — drop'],
    ['keyword_hit', 'service words', 'Keyword hit — instant alert'],
    ['brand_new_code', '', 'brand_new_code'],
    ['brand_new_code', 'the service says', 'the service says'],
    ['', '', ''],
    ['constructor', '', 'constructor'],
    ['__proto__', '', '__proto__'],
    ['a.b:c', '', 'a.b:c'],
    ['tab', '', 'tab'],
  ])('%j with %j reads %j', (code, text, shown) => {
    expect(gateReasonText(code, text, t)).toBe(shown);
  });
});

describe('decisionReasonText', () => {
  it.each([
    ['a blank last code falls back to the summary', [{ stage: 'llm', reasonCode: ' \t ' }], 'keyword_hit', 'Keyword hit — instant alert'],
    ['an absent last code falls back to the summary', [{ stage: 'rule', reasonCode: 'bound_hit' }, { stage: 'llm' }], 'keyword_hit', 'Keyword hit — instant alert'],
    ['no stages read the summary', undefined, 'semantic_low', 'Relevance too low — dropped'],
    ['the last code wins over the summary', [{ stage: 'rule', reasonCode: 'bound_hit' }], 'keyword_hit', 'Bound source matched'],
    ['a blank code with a text reads the text', [{ stage: 'llm', reasonCode: ' ', reasonText: 'off topic' }], undefined, 'off topic'],
  ])('%s', (_, stages, summaryReason, shown) => {
    expect(decisionReasonText({ stages, summaryReason }, t)).toBe(shown);
  });
});

describe('stage lines', () => {
  it.each([
    ['semantic', 'Relevance'],
    ['bound_source', 'Bound source'],
    ['mystery', 'mystery'],
    ['toString', 'toString'],
  ])('stage %s is labelled %s', (stage, label) => {
    expect(gateStageLabel(stage, t)).toBe(label);
  });

  it.each([
    [{ score: 0.5, band: 'mid' }, ' · 0.500 · mid'],
    [{ score: 0 }, ' · 0.000'],
    [{ band: 'high' }, ' · high'],
    [{}, ''],
  ])('score suffix of %j', (stage, suffix) => {
    expect(gateScoreSuffix(stage)).toBe(suffix);
  });
});
