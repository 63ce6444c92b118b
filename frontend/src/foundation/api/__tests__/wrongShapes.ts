// The answers of the wrong shape that every API module's table tries, and the service stand-in
// that answers every call with one of them inside a successful envelope.
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, vi } from 'vitest';
import { apiClient } from '../apiClient';
import { ApiError } from '../apiEnvelope';

export const WRONG_SHAPES = {
  null: null,
  'an object': { unexpected: true },
  'a text': 'not the answer',
  'a list with nulls': [null, null],
  'records without ids': [{ title: 'no id' }, { title: 'no id either' }],
} as const;

export type WrongShape = keyof typeof WRONG_SHAPES;

/** What a call answered with each wrong shape: "refused" for an ApiError, else what it resolved with. */
export type Outcomes = Record<WrongShape, unknown>;

const REFUSED_ALL: Outcomes = {
  null: 'refused',
  'an object': 'refused',
  'a text': 'refused',
  'a list with nulls': 'refused',
  'records without ids': 'refused',
};

/** A record: every wrong shape is refused. */
export const RECORD = REFUSED_ALL;
/** A list: its items that are no records are left out. */
export const LIST: Outcomes = { ...REFUSED_ALL, 'a list with nulls': [], 'records without ids': [] };
/** A record whose fields may all be absent: an object of other fields reads as the given value. */
export const looseRecord = (value: unknown): Outcomes => ({ ...REFUSED_ALL, 'an object': value });

/** Every call is answered with `answer.data` in a successful envelope; warnings are kept. */
export function answerEveryCall() {
  const answer: { data: unknown; urls: string[] } = { data: null, urls: [] };
  const originalAdapter = apiClient.defaults.adapter;
  const adapter: AxiosAdapter = async (config) => {
    answer.urls.push(String(config.url));
    return { data: JSON.stringify({ code: 200, message: 'ok', data: answer.data }), status: 200, statusText: 'OK', headers: {}, config };
  };
  beforeEach(() => {
    answer.urls.length = 0;
    apiClient.defaults.adapter = adapter;
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => {
    apiClient.defaults.adapter = originalAdapter;
    vi.restoreAllMocks();
  });
  return answer;
}

/** "refused" when the call failed with an ApiError, else its answer; any other failure is thrown. */
export async function outcomeOf(call: () => Promise<unknown>): Promise<unknown> {
  try {
    return await call();
  } catch (error) {
    if (error instanceof ApiError) return 'refused';
    throw error;
  }
}

/** Rows of [function name, shape, call, expected outcome] for `it.each`. */
export function shapeTable(calls: Record<string, [() => Promise<unknown>, Outcomes]>): Array<[string, WrongShape, () => Promise<unknown>, unknown]> {
  return Object.entries(calls).flatMap(([name, [call, outcomes]]) =>
    (Object.keys(WRONG_SHAPES) as WrongShape[]).map((shape): [string, WrongShape, () => Promise<unknown>, unknown] => [name, shape, call, outcomes[shape]]),
  );
}
