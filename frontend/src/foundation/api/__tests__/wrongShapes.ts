// The answers of the wrong shape that every API module's table tries, and the service stand-in
// behind the real client that answers every call with one of them, or with any other answer.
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

/** As `answer.data`: the call is answered 204 with an empty body, as a service may answer an action. */
export const EMPTY_BODY = Symbol('an empty body');

/** The answer to one call, named by its method and path ("POST /monitors/m1/subscribe"). */
export type AnswerOf = (call: string) => unknown;

/**
 * Every call goes through the real client and is answered with `answer.data` in a successful
 * envelope (or with no body at all for EMPTY_BODY); `answer.of`, when set, answers each call
 * instead. Warnings are kept.
 */
export function answerEveryCall() {
  const answer: { data: unknown; of: AnswerOf | null; urls: string[] } = { data: null, of: null, urls: [] };
  const originalAdapter = apiClient.defaults.adapter;
  const adapter: AxiosAdapter = async (config) => {
    answer.urls.push(String(config.url));
    const data = answer.of ? answer.of(`${String(config.method).toUpperCase()} ${String(config.url)}`) : answer.data;
    if (data === EMPTY_BODY) return { data: '', status: 204, statusText: 'No Content', headers: {}, config };
    return { data: JSON.stringify({ code: 200, message: 'ok', data }), status: 200, statusText: 'OK', headers: {}, config };
  };
  beforeEach(() => {
    answer.urls.length = 0;
    answer.of = null;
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
