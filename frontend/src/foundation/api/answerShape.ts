// What an answer must look like before any view sees it. Every API function names the shape of
// its payload and calls through `requestChecked`: an answer of another shape fails that call with
// an ApiError (logged once, with its path), never with an exception in a view. A shape refuses
// only what no record allows and no view can use: a list where a record belongs, a record where a
// list belongs, a value of another type. Every field a record does not always carry may be absent
// or null and reads as its default (beside the field in each shape), unknown fields and codes
// pass, an empty answer of an action is its success, and a list keeps the items of its shape
// while the others (an entry without its id, say) are left out and logged.
import * as v from 'valibot';
import { translate } from '../i18n/i18n';
import { apiClient } from './apiClient';
import { ApiError } from './apiEnvelope';

/** A checked shape whose answer is a T. */
export type Shape<T> = v.GenericSchema<unknown, T>;

/** A record: an object (not a list) whose known fields have their shapes; other fields pass unread. */
export function record<const TEntries extends v.ObjectEntries>(entries: TEntries) {
  return v.pipe(
    v.unknown(),
    v.check((value) => !Array.isArray(value), 'Invalid type: Expected Object but received Array'),
    v.looseObject(entries),
  );
}
export const text = v.string();
export const bool = v.boolean();
export const num = v.number();
/** An id: a text that is not empty. */
export const idText = v.pipe(v.string(), v.minLength(1));
/** A field, possibly absent, that is read by code taking any value. */
export const unchecked = v.optional(v.unknown());

/** A field that may be absent; null reads as absent. */
export function optional<T>(shape: Shape<T>): Shape<T | undefined> {
  return v.pipe(v.nullish(shape), v.transform((value) => value ?? undefined));
}

/** A text field that may be absent; null reads as absent. */
export const optText = optional(text);

/** A field whose null means something of its own (unread, no picture): null stays null. */
export function nullable<T>(shape: Shape<T>): Shape<T | null | undefined> {
  return v.nullish(shape);
}

/** A field whose absence means null: absent and null both read as null. */
export function orNull<T>(shape: Shape<T>): Shape<T | null> {
  return v.nullish(shape, null) as Shape<T | null>;
}

/** A field that reads as `fallback` when it is absent or null. */
export function withDefault<T>(shape: Shape<T>, fallback: T): Shape<T> {
  return v.nullish(shape, fallback) as Shape<T>;
}

/** A text that is always read as one: absent or null reads as "". */
export const anyText = withDefault(text, '');

/** A record that an empty answer (null) stands for with no fields, as an action's empty answer is its success. */
export function orNoFields<T extends object>(shape: Shape<T>): Shape<T> {
  return v.nullish(shape, () => ({}) as T) as Shape<T>;
}

/** A field that any other value leaves absent, such as a score that is not a number. */
export function lenient<T>(shape: Shape<T>): Shape<T | undefined> {
  return v.fallback(v.optional(shape), undefined);
}

/** A value of a closed set; any other value reads as absent. */
export function code<const T extends string>(values: readonly T[]): Shape<T | undefined> {
  return lenient(v.picklist(values));
}

let leftOut: string[] | null = null;

function describe(issue: v.BaseIssue<unknown>): string {
  return `${v.getDotPath(issue) ?? 'answer'}: ${issue.message}`.slice(0, 200);
}

/** A list that keeps the items of the shape; the others are left out and reported with the call. */
export function listOf<T>(item: Shape<T>): Shape<T[]> {
  return v.pipe(
    v.array(v.unknown()),
    v.transform((values) => {
      const kept: T[] = [];
      for (const value of values) {
        const result = v.safeParse(item, value);
        if (result.success) kept.push(result.output);
        else leftOut?.push(describe(result.issues[0]));
      }
      return kept;
    }),
  );
}

/**
 * What an action's answer says, read over what was sent: the action took place, so a field the
 * answer leaves out or gives no readable value (every field, for an empty answer) is the one sent.
 */
export function overSent<S extends object, A extends object>(sent: S, answer: A): S & A {
  const given = Object.entries(answer).filter(([, value]) => value !== undefined);
  return { ...sent, ...Object.fromEntries(given) } as S & A;
}

/** A page of a list: absent items read as none, an absent total (or one that is no number) as the number of items. */
export function page<T>(item: Shape<T>): Shape<{ items: T[]; total: number }> {
  return v.pipe(
    record({ items: withDefault(listOf(item), []), total: lenient(v.number()) }),
    v.transform(({ total, ...rest }) => ({ ...rest, total: total ?? rest.items.length })),
  );
}

/** The payload in its checked shape, or an ApiError of the given status for any other shape. */
export function checkAnswer<T>(shape: Shape<T>, payload: unknown, where: string, status: number): T {
  const dropped: string[] = [];
  leftOut = dropped;
  let result: v.SafeParseResult<Shape<T>>;
  try {
    result = v.safeParse(shape, payload);
  } finally {
    leftOut = null;
  }
  if (!result.success) {
    console.warn(`[api] ${where}: refused an answer of the wrong shape (${describe(result.issues[0])})`);
    throw new ApiError(translate('http.unexpectedAnswer'), status);
  }
  if (dropped.length > 0) {
    console.warn(`[api] ${where}: left out ${dropped.length} list item(s) of the wrong shape (${dropped[0]})`);
  }
  return result.output;
}

export interface CheckedRequest {
  method?: 'get' | 'post' | 'put' | 'patch';
  body?: unknown;
  params?: Record<string, string>;
}

/** One request through `apiClient` whose payload must have the given shape. */
export async function requestChecked<T>(shape: Shape<T>, path: string, request: CheckedRequest = {}): Promise<T> {
  const method = request.method ?? 'get';
  const response = await apiClient.request<unknown>({ method, url: path, data: request.body, params: request.params });
  return checkAnswer(shape, response.data, `${method.toUpperCase()} ${path}`, response.status);
}
