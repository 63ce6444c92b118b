import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/apiClient';
import { ApiError } from '../../api/apiEnvelope';
import { useInitConfigStore } from '../initConfig';
import { DEFAULT_JUDGE_CONFIG, isSameJudgeConfig, normalizeJudgeConfig } from '../judgeConfig';

describe('normalizeJudgeConfig', () => {
  const longPrompt = 'p'.repeat(2500);

  it.each([
    ['50', { quoteMaxLength: 50 }, 200],
    ['9000.9', { quoteMaxLength: 9000.9 }, 8000],
    ['4321.9', { quoteMaxLength: 4321.9 }, 4321],
    ['missing', {}, 4000],
    ['null', { quoteMaxLength: null }, 200],
    ['false', { quoteMaxLength: false }, 200],
    ['the empty text', { quoteMaxLength: '' }, 200],
    ['a numeric text', { quoteMaxLength: ' 1234.5 ' }, 1234],
    ['a word', { quoteMaxLength: 'many' }, 4000],
    ['an array', { quoteMaxLength: [5000] }, 4000],
    ['Infinity', { quoteMaxLength: Infinity }, 4000],
    ['no value at all', undefined, 4000],
  ])('reads a quote length of %s as %i', (_name, value, quoteMaxLength) => {
    expect(normalizeJudgeConfig(value).quoteMaxLength).toBe(quoteMaxLength);
  });

  it.each([
    ['cut to 2000 characters', longPrompt, longPrompt.slice(0, 2000)],
    ['kept when short', 'Wake on outages', 'Wake on outages'],
    ['empty when not a text', 42, ''],
    ['cut before a character that would be split', `${'p'.repeat(1999)}\u{1F600}tail`, 'p'.repeat(1999)],
  ])('prompt %s', (_name, criteriaPrompt, expected) => {
    expect(normalizeJudgeConfig({ criteriaPrompt }).criteriaPrompt).toBe(expected);
  });

  it('compares both fields', () => {
    expect(isSameJudgeConfig({ quoteMaxLength: 4000, criteriaPrompt: '' }, DEFAULT_JUDGE_CONFIG)).toBe(true);
    expect(isSameJudgeConfig({ quoteMaxLength: 4000, criteriaPrompt: 'x' }, DEFAULT_JUDGE_CONFIG)).toBe(false);
    expect(isSameJudgeConfig({ quoteMaxLength: 4001, criteriaPrompt: '' }, DEFAULT_JUDGE_CONFIG)).toBe(false);
  });
});

describe('initial configuration', () => {
  beforeEach(() => {
    useInitConfigStore.setState({ config: null, loaded: false });
  });

  afterEach(() => {
    vi.restoreAllMocks();
  });

  it.each([
    ['a failed call', () => Promise.reject(new ApiError('Network Error', 0))],
    ['a payload without monitor', () => Promise.resolve({ data: { app: {} }, status: 200 })],
    ['a payload that is no object', () => Promise.resolve({ data: 'ok', status: 200 })],
  ])('falls back after %s', async (_name, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(apiClient, 'request').mockImplementation(answer as typeof apiClient.request);
    const store = useInitConfigStore.getState();

    await store.load();

    expect(useInitConfigStore.getState().loaded).toBe(true);
    expect(store.defaultMinCosine()).toBe(0.46);
    expect(store.defaultJudge()).toEqual({ quoteMaxLength: 4000, criteriaPrompt: '' });
  });

  it('keeps the service defaults with the judge settings normalised, and loads once', async () => {
    const get = vi.spyOn(apiClient, 'request').mockResolvedValue({
      status: 200,
      data: {
        monitor: { defaultMinCosine: 0.5, defaultJudge: { quoteMaxLength: 99999 } },
        app: { defaultTimezone: 'UTC', defaultLocale: 'ja' },
      },
    });
    const store = useInitConfigStore.getState();

    await store.load();
    await store.load();

    expect(get).toHaveBeenCalledTimes(1);
    expect(get).toHaveBeenCalledWith(expect.objectContaining({ method: 'get', url: '/app/init-config' }));
    expect(store.defaultMinCosine()).toBe(0.5);
    expect(useInitConfigStore.getState().config).toEqual({
      monitor: { defaultMinCosine: 0.5, defaultJudge: { quoteMaxLength: 8000, criteriaPrompt: '' } },
      app: { defaultTimezone: 'UTC', defaultLocale: 'ja' },
    });
  });
});
