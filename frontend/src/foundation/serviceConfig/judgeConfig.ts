// A monitor's judge settings.
import { cutText } from '../text/cutText';

export interface JudgeConfig {
  /** The judge's maximum quote length, a whole number 200..8000. */
  quoteMaxLength: number;
  /** The wake prompt, at most 2000 characters. */
  criteriaPrompt: string;
}

export const DEFAULT_JUDGE_CONFIG: Readonly<JudgeConfig> = Object.freeze({
  quoteMaxLength: 4000,
  criteriaPrompt: '',
});

const QUOTE_MIN = 200;
const QUOTE_MAX = 8000;
export const CRITERIA_PROMPT_MAX = 2000;

/** A value read as a number the way JSON values convert: null, false and "" are 0, true is 1. */
function jsonNumber(value: unknown): number {
  if (value === null || value === false) return 0;
  if (value === true) return 1;
  if (typeof value === 'number') return value;
  if (typeof value === 'string') return value.trim() === '' ? 0 : Number(value);
  return Number.NaN;
}

export function normalizeJudgeConfig(value?: unknown): JudgeConfig {
  const source = (value !== null && typeof value === 'object' ? value : {}) as Record<string, unknown>;
  const length = jsonNumber(source.quoteMaxLength);
  const prompt = source.criteriaPrompt;
  return {
    quoteMaxLength: Number.isFinite(length)
      ? Math.floor(Math.min(QUOTE_MAX, Math.max(QUOTE_MIN, length)))
      : DEFAULT_JUDGE_CONFIG.quoteMaxLength,
    criteriaPrompt: typeof prompt === 'string' ? cutText(prompt, CRITERIA_PROMPT_MAX) : '',
  };
}

export function isSameJudgeConfig(a: JudgeConfig, b: JudgeConfig): boolean {
  return a.quoteMaxLength === b.quoteMaxLength && a.criteriaPrompt === b.criteriaPrompt;
}
