// The rules of a monitor's settings page: the sensitivity read-out, the tab in the address, the
// topic scope comparison, the wake moment's language and the footer's status line.
import { normalizeLocale, type LocaleCode } from '../../foundation/i18n/locales';
import type { Monitor, TopicScope } from '../api/monitorRecords';
import { scoreToPercent } from '../utils/scores';

export const SENSITIVITY_UI_MIN = 0.3;
export const SENSITIVITY_UI_MAX = 0.8;
const SLIDER_MIN_PERCENT = 30;
const SLIDER_MAX_PERCENT = 80;
const RANGE_SLACK = 1e-9;

export const SENSITIVITY_PRESETS = [
  { score: 0.35, labelKey: 'monitors.simPreset.loose' },
  { score: 0.46, labelKey: 'monitors.simPreset.normal' },
  { score: 0.55, labelKey: 'monitors.simPreset.balanced' },
  { score: 0.7, labelKey: 'monitors.simPreset.strict' },
] as const;

export const SENSITIVITY_SAMPLES = [
  { percent: 82, labelKey: 'monitors.sensitivity.sampleHigh' },
  { percent: 55, labelKey: 'monitors.sensitivity.sampleMid' },
  { percent: 40, labelKey: 'monitors.sensitivity.sampleLow' },
] as const;

export const TOPIC_FOCUS_MAX = 12;
export const TOPIC_EXCLUDE_MAX = 12;
export const TOPIC_NOTES_MAX = 1000;

export type EditedTopicScope = Required<TopicScope>;

export const EMPTY_TOPIC_SCOPE: Readonly<EditedTopicScope> = Object.freeze({ focus: [], exclude: [], notes: '' });

export type SettingsTab = 'scope' | 'match';

export const SETTINGS_HELP_SECTIONS: readonly SettingsTab[] = ['scope', 'match'];

/** Each help section's title, then what it does, how to use it and an example. */
export const SETTINGS_HELP_TEXT_KEYS: Readonly<Record<SettingsTab, { title: string; body: readonly string[] }>> = {
  scope: {
    title: 'monitors.settingsHelp.scopeTitle',
    body: ['monitors.settingsHelp.scopeWhat', 'monitors.settingsHelp.scopeHow', 'monitors.settingsHelp.scopeExample'],
  },
  match: {
    title: 'monitors.settingsHelp.matchTitle',
    body: ['monitors.settingsHelp.matchWhat', 'monitors.settingsHelp.matchHow', 'monitors.settingsHelp.matchExample'],
  },
};

/** The two tag lists of the topic scope with their limits and texts. */
export const TOPIC_TAG_LISTS = [
  { field: 'focus', max: TOPIC_FOCUS_MAX, labelKey: 'monitors.topicScope.focusLabel', hintKey: 'monitors.topicScope.focusHint' },
  { field: 'exclude', max: TOPIC_EXCLUDE_MAX, labelKey: 'monitors.topicScope.excludeLabel', hintKey: 'monitors.topicScope.excludeHint' },
] as const;

export const DEFAULT_MIN_COSINE = 0.46;

/** A finite number clamped to 0..1, else the fallback. */
export function normalizeMinCosine(value: unknown, fallback = DEFAULT_MIN_COSINE): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(1, Math.max(0, value));
}

/** The tab that a `tab` query value opens; the older names of the match tab still open it. */
export function settingsTabFromQuery(value: string | null | undefined): SettingsTab {
  return value === 'match' || value === 'sensitivity' || value === 'gate' ? 'match' : 'scope';
}

/** The scope as the editors hold it: both lists and the notes always present. */
export function editedTopicScope(scope: TopicScope | null | undefined): EditedTopicScope {
  if (!scope || typeof scope !== 'object') return { ...EMPTY_TOPIC_SCOPE, focus: [], exclude: [] };
  const texts = (list: unknown) => (Array.isArray(list) ? list.filter((tag): tag is string => typeof tag === 'string') : []);
  return { focus: texts(scope.focus), exclude: texts(scope.exclude), notes: typeof scope.notes === 'string' ? scope.notes : '' };
}

const sameList = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((tag, i) => tag === b[i]);

/** Same notes and both tag lists equal element by element; order counts. */
export function isSameTopicScope(a: EditedTopicScope, b: EditedTopicScope): boolean {
  return a.notes === b.notes && sameList(a.focus, b.focus) && sameList(a.exclude, b.exclude);
}

export interface SensitivityReadout {
  /** The whole percent shown beside the title. */
  percent: number;
  /** The slider's position: the whole percent kept within 30..80. */
  sliderPercent: number;
  /** The stored value as the out-of-range warning names it, or null while it is inside the range. */
  outOfRange: string | null;
  /** The index of the preset whose whole percent equals the value's, or -1. */
  activePreset: number;
}

/**
 * The value in percent as the warning names it. Its whole percent serves when that lies outside
 * the slider's range; otherwise (0.2999 rounds to 30) enough decimals to show it really lies outside.
 */
function outOfRangeText(value: number, percent: number): string {
  if (percent < SLIDER_MIN_PERCENT || percent > SLIDER_MAX_PERCENT) return String(percent);
  const exact = value * 100;
  for (let digits = 1; digits <= 12; digits += 1) {
    const shown = Number(exact.toFixed(digits));
    if (shown < SLIDER_MIN_PERCENT || shown > SLIDER_MAX_PERCENT) return String(shown);
  }
  return String(exact);
}

export function readSensitivity(sensitivity: number, fallback = DEFAULT_MIN_COSINE): SensitivityReadout {
  const value = normalizeMinCosine(sensitivity, fallback);
  const percent = scoreToPercent(value);
  const outside = value < SENSITIVITY_UI_MIN - RANGE_SLACK || value > SENSITIVITY_UI_MAX + RANGE_SLACK;
  return {
    percent,
    sliderPercent: Math.min(SLIDER_MAX_PERCENT, Math.max(SLIDER_MIN_PERCENT, percent)),
    outOfRange: outside ? outOfRangeText(value, percent) : null,
    activePreset: SENSITIVITY_PRESETS.findIndex((preset) => scoreToPercent(preset.score) === percent),
  };
}

const WAKE_MOMENT_ORDER: readonly LocaleCode[] = ['en', 'zh-CN', 'ja', 'ko'];

/** The wake moment in the page's language, else the first other language that has one. */
export function pickWakeMoment(monitor: Pick<Monitor, 'wakeMomentI18n' | 'wakeMomentZh'> | null, language: string): string | null {
  if (!monitor) return null;
  const texts = monitor.wakeMomentI18n ?? {};
  const first = normalizeLocale(language);
  for (const locale of [first, ...WAKE_MOMENT_ORDER.filter((code) => code !== first)]) {
    const text = texts[locale];
    if (typeof text === 'string' && text.trim() !== '') return text.trim();
  }
  const zh = typeof monitor.wakeMomentZh === 'string' ? monitor.wakeMomentZh.trim() : '';
  return zh === '' ? null : zh;
}

export interface DirtyFlags {
  scope: boolean;
  sensitivity: boolean;
  judge: boolean;
}

/** The footer's line: read-only, saved, or the list of unsaved changes. */
export function settingsStatus(
  official: boolean,
  dirty: DirtyFlags,
  savedSensitivity: number,
  editedSensitivity: number,
  translate: (key: string, values?: Record<string, string | number>) => string,
): string {
  if (official) return translate('monitors.official.readonlyHint');
  if (!dirty.scope && !dirty.sensitivity && !dirty.judge) {
    return translate('monitors.settingsSavedHintSensitivity', { score: scoreToPercent(savedSensitivity) });
  }
  const changes = [
    dirty.scope && translate('monitors.settingsDirtyTopicScopeShort'),
    dirty.sensitivity && translate('monitors.settingsDirtySensitivityShort', { score: scoreToPercent(editedSensitivity) }),
    dirty.judge && translate('monitors.settingsDirtyJudgeShort'),
  ].filter((entry): entry is string => typeof entry === 'string');
  return translate('monitors.settingsDirtyPrefix', { changes: changes.join(' · ') });
}
