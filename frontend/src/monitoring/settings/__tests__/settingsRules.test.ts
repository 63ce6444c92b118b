import { describe, expect, it } from 'vitest';
import {
  editedTopicScope,
  isSameTopicScope,
  normalizeMinCosine,
  pickWakeMoment,
  readSensitivity,
  settingsStatus,
  settingsTabFromQuery,
} from '../settingsRules';

describe('the tab in the address', () => {
  it.each([
    [null, 'scope'],
    ['scope', 'scope'],
    ['match', 'match'],
    ['sensitivity', 'match'],
    ['gate', 'match'],
    ['Match', 'scope'],
    ['decisions', 'scope'],
  ])('%s opens %s', (query, tab) => {
    expect(settingsTabFromQuery(query)).toBe(tab);
  });
});

describe('sensitivity read-out', () => {
  it.each([
    // stored value, read-out, slider, warning value, active preset
    [0.9, 90, 80, '90', -1],
    [0.12, 12, 30, '12', -1],
    [0.2999, 30, 30, '29.99', -1],
    [0.295, 30, 30, '29.5', -1],
    [0.8004, 80, 80, '80.04', -1],
    [0.30000000001, 30, 30, null, -1],
    [0.8, 80, 80, null, -1],
    [0.455, 46, 46, null, 1],
    [0.35, 35, 35, null, 0],
    [0.7, 70, 70, null, 3],
    [0.47, 47, 47, null, -1],
  ])('%s reads %i, slider at %i, warning %s, preset %i', (value, percent, sliderPercent, outOfRange, activePreset) => {
    expect(readSensitivity(value)).toEqual({ percent, sliderPercent, outOfRange, activePreset });
  });

  it.each([
    [0.5, 0.46, 0.5],
    [1.7, 0.46, 1],
    [-0.2, 0.46, 0],
    [Number.NaN, 0.5, 0.5],
    ['0.5', 0.46, 0.46],
    [undefined, 0.46, 0.46],
  ])('normalizeMinCosine(%s, %s) is %s', (value, fallback, expected) => {
    expect(normalizeMinCosine(value, fallback)).toBe(expected);
  });
});

describe('topic scope', () => {
  const scope = (focus: string[], exclude: string[] = [], notes = '') => ({ focus, exclude, notes });

  it.each([
    ['equal lists and notes', scope(['a', 'b'], ['c'], 'n'), scope(['a', 'b'], ['c'], 'n'), true],
    ['reordered focus tags', scope(['a', 'b']), scope(['b', 'a']), false],
    ['another exclude tag', scope([], ['c']), scope([], ['c', 'd']), false],
    ['notes differing in white space', scope([], [], 'n'), scope([], [], 'n '), false],
  ])('%s: same is %s', (_name, a, b, same) => {
    expect(isSameTopicScope(a, b)).toBe(same);
  });

  it('reads a missing or partial scope with both lists and the notes present', () => {
    expect(editedTopicScope(undefined)).toEqual(scope([]));
    expect(editedTopicScope({ focus: ['a', 3 as never] })).toEqual(scope(['a']));
  });
});

describe('wake moment', () => {
  const texts = { en: ' ', 'zh-CN': '重大合同时', ja: '契約時' };

  it.each([
    ['ja', { wakeMomentI18n: texts }, '契約時'],
    ['ko-KR', { wakeMomentI18n: texts }, '重大合同时'],
    ['fr', { wakeMomentI18n: { ko: '계약 시' } }, '계약 시'],
    ['en', { wakeMomentI18n: {}, wakeMomentZh: ' 旧文本 ' }, '旧文本'],
    ['en', { wakeMomentZh: '  ' }, null],
  ])('in %s: %o gives %s', (language, monitor, expected) => {
    expect(pickWakeMoment(monitor, language)).toBe(expected);
  });
});

describe('footer status', () => {
  const t = (key: string, values?: Record<string, string | number>) => `${key}${values ? JSON.stringify(values) : ''}`;
  const clean = { scope: false, sensitivity: false, judge: false };

  it.each([
    ['read-only', true, clean, 'monitors.official.readonlyHint'],
    ['saved', false, clean, 'monitors.settingsSavedHintSensitivity{"score":46}'],
    [
      'every change, scope first and the judge last',
      false,
      { scope: true, sensitivity: true, judge: true },
      'monitors.settingsDirtyPrefix{"changes":"monitors.settingsDirtyTopicScopeShort · monitors.settingsDirtySensitivityShort{\\"score\\":47} · monitors.settingsDirtyJudgeShort"}',
    ],
  ])('%s', (_name, official, dirty, expected) => {
    expect(settingsStatus(official, dirty, 0.455, 0.47, t)).toBe(expected);
  });
});
