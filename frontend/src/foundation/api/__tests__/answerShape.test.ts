// The foundation's calls (user, app, sign-in) answered in a wrong shape fail with an ApiError,
// never with a TypeError, their sparsest answers resolve to their defaults, and the shape rules
// every module shares.
import * as v from 'valibot';
import { describe, expect, it, vi } from 'vitest';
import * as auth from '../../auth/authApi';
import { fetchClientUpdate } from '../../clientUpdate/clientUpdateApi';
import { fetchInitConfig, INIT_CONFIG_FALLBACK, useInitConfigStore } from '../../serviceConfig/initConfig';
import { changePassword, fetchCurrentUser, skipOfficialOnboarding, updateProfile } from '../../user/userApi';
import { checkAnswer, code, idText, lenient, listOf, nullable, optional, orNull, record, text, withDefault } from '../answerShape';
import { ApiError } from '../apiEnvelope';
import { EMPTY_BODY, looseRecord, outcomeOf, RECORD, shapeTable, answerEveryCall, WRONG_SHAPES } from './wrongShapes';

const answer = answerEveryCall();

describe('wrong shapes', () => {
  it.each(
    shapeTable({
      fetchCurrentUser: [() => fetchCurrentUser(), looseRecord({ unexpected: true })],
      // Changes that took place: an empty answer is their success.
      updateProfile: [() => updateProfile({ username: 'a', timeZone: 'UTC', locale: 'en' }), { ...looseRecord({ unexpected: true }), null: {} }],
      skipOfficialOnboarding: [() => skipOfficialOnboarding(), { ...looseRecord({ unexpected: true }), null: {} }],
      // The password has changed whatever the answer says; only a token that is a text is taken.
      changePassword: [() => changePassword({ oldPassword: 'a', newPassword: 'b' }), { null: {}, 'an object': { unexpected: true }, 'a text': {}, 'a list with nulls': {}, 'records without ids': {} }],
      fetchInitConfig: [() => fetchInitConfig(), looseRecord({ unexpected: true })],
      fetchClientUpdate: [() => fetchClientUpdate('windows', '1.0.0'), looseRecord({ unexpected: true, latestVersion: '' })],
      loginWithPassword: [() => auth.loginWithPassword('a@q.test', 'pw'), RECORD],
    }),
  )('%s answered with %s', async (_name, shape, call, expected) => {
    answer.data = WRONG_SHAPES[shape];
    expect(await outcomeOf(call)).toEqual(expected);
  });

  it.each([
    ['a profile whose name is no text', () => fetchCurrentUser(), { _id: 'u1', username: 42 }],
    ['a sign-in without a token', () => auth.loginWithPassword('a@q.test', 'pw'), { access_token: '', user: { id: 'u1' } }],
    ['a sign-in whose user has no id', () => auth.loginWithPassword('a@q.test', 'pw'), { access_token: 't', user: { email: 'a@q.test' } }],
  ])('%s is refused', async (_name, call, data) => {
    answer.data = data;
    expect(await outcomeOf(call)).toBe('refused');
  });

  it('a profile keeps what it has: null reads as absent, an odd skip flag as none', async () => {
    answer.data = { _id: 'u1', username: 'A', timeZone: null, officialOnboardingSkipped: 'yes', extra: 1 };
    expect(await fetchCurrentUser()).toEqual({ _id: 'u1', username: 'A', timeZone: undefined, officialOnboardingSkipped: undefined, extra: 1 });
  });
});

describe('the sparsest answers the records allow', () => {
  const SIGNED_IN = { access_token: 't', user: { _id: 'u1' } };
  it.each<[string, () => Promise<unknown>, unknown, unknown]>([
    ['fetchCurrentUser (no _id)', () => fetchCurrentUser(), {}, {}],
    ['updateProfile', () => updateProfile({ username: 'a', timeZone: 'UTC', locale: 'en' }), EMPTY_BODY, {}],
    ['skipOfficialOnboarding', () => skipOfficialOnboarding(), EMPTY_BODY, {}],
    ['changePassword', () => changePassword({ oldPassword: 'a', newPassword: 'b' }), EMPTY_BODY, {}],
    ['fetchInitConfig', () => fetchInitConfig(), {}, {}],
    ['fetchClientUpdate (no status: nothing to show)', () => fetchClientUpdate('windows', '1.0.0'), {}, { latestVersion: '' }],
    ['fetchClientUpdate ("none" without a version)', () => fetchClientUpdate('windows', '1.0.0'), { status: 'none' }, { status: 'none', latestVersion: '' }],
    ['loginWithPassword', () => auth.loginWithPassword('a@q.test', 'pw'), SIGNED_IN, SIGNED_IN],
    ['loginWithCode', () => auth.loginWithCode('a@q.test', '123456'), SIGNED_IN, SIGNED_IN],
    ['loginWithGoogle', () => auth.loginWithGoogle('id-token'), SIGNED_IN, SIGNED_IN],
    ['registerAccount', () => auth.registerAccount({ email: 'a@q.test', code: '123456', password: 'secret', confirmPassword: 'secret' }), SIGNED_IN, SIGNED_IN],
    ['exchangeImpersonationCode', () => auth.exchangeImpersonationCode('c'), SIGNED_IN, SIGNED_IN],
    ['sendLoginCode', () => auth.sendLoginCode('a@q.test'), EMPTY_BODY, undefined],
    ['sendRegisterCode', () => auth.sendRegisterCode('a@q.test'), EMPTY_BODY, undefined],
    ['sendPasswordResetCode', () => auth.sendPasswordResetCode('a@q.test'), EMPTY_BODY, undefined],
    ['confirmPasswordReset', () => auth.confirmPasswordReset({ email: 'a@q.test', code: '123456', newPassword: 'secret' }), EMPTY_BODY, undefined],
  ])('%s', async (_name, call, sparsest, expected) => {
    answer.data = sparsest;
    await expect(call()).resolves.toStrictEqual(expected);
  });

  it('a configuration without its monitor section loads as the fallback', async () => {
    answer.data = { app: { defaultLocale: 'ja' } };
    useInitConfigStore.setState({ config: null, loaded: false });
    await useInitConfigStore.getState().load();
    expect(useInitConfigStore.getState().config).toEqual(INIT_CONFIG_FALLBACK);
  });
});

describe('shape rules', () => {
  const Row = record({
    id: idText,
    note: optional(text),
    picture: nullable(text),
    readAt: orNull(text),
    label: withDefault(text, ''),
    score: lenient(v.number()),
    state: code(['on', 'off']),
    tags: optional(listOf(text)),
  });
  const check = (payload: unknown) => checkAnswer(Row, payload, 'GET /rows/1', 200);

  it('reads absent and null fields by their rule and lets unknown fields pass', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(check({ id: 'r', note: null, picture: null, score: 'high', state: 'paused', tags: ['a', 1, 'b'], more: [1] })).toEqual({
      id: 'r',
      note: undefined,
      picture: null,
      readAt: null,
      label: '',
      score: undefined,
      state: undefined,
      tags: ['a', 'b'],
      more: [1],
    });
    expect(console.warn).toHaveBeenCalledExactlyOnceWith('[api] GET /rows/1: left out 1 list item(s) of the wrong shape (answer: Invalid type: Expected string but received 1)');
  });

  it.each([
    ['a list for a record', [{ id: 'r' }]],
    ['an empty id', { id: '' }],
    ['a field of the wrong type', { id: 'r', note: 3 }],
    ['a list that is not a list', { id: 'r', tags: 'a,b' }],
  ])('refuses %s with one warning naming the call', (_name, payload) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    let thrown: unknown;
    try {
      check(payload);
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toBeInstanceOf(ApiError);
    expect(thrown).toMatchObject({ message: 'The service sent an unexpected answer', status: 200 });
    expect(console.warn).toHaveBeenCalledOnce();
    expect(String(vi.mocked(console.warn).mock.calls[0][0])).toMatch(/^\[api\] GET \/rows\/1: refused an answer of the wrong shape \(/);
  });
});
