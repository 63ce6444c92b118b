// The nine authentication calls: method, path and body as the service expects them.
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { apiClient } from '../../api/apiClient';
import * as auth from '../authApi';

const sent: Array<{ method?: string; url?: string; body: unknown }> = [];
const originalAdapter = apiClient.defaults.adapter;

const answer: AxiosAdapter = async (config: InternalAxiosRequestConfig) => {
  sent.push({ method: config.method, url: config.url, body: JSON.parse(String(config.data)) });
  return {
    data: JSON.stringify({ code: 200, message: 'ok', data: { access_token: 't', user: { _id: 'u' } } }),
    status: 200,
    statusText: 'OK',
    headers: {},
    config,
  };
};

beforeEach(() => {
  sent.length = 0;
  apiClient.defaults.adapter = answer;
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
});

it.each([
  [() => auth.loginWithPassword('a@q.test', 'pw'), '/auth/login', { account: 'a@q.test', password: 'pw' }],
  [() => auth.sendLoginCode('a@q.test'), '/auth/login/send-code', { email: 'a@q.test' }],
  [() => auth.loginWithCode('a@q.test', '123456'), '/auth/login/otp', { email: 'a@q.test', code: '123456' }],
  [() => auth.loginWithGoogle('id-token'), '/auth/google', { idToken: 'id-token' }],
  [() => auth.sendRegisterCode('a@q.test'), '/auth/register/send-code', { email: 'a@q.test' }],
  [
    () => auth.registerAccount({ email: 'a@q.test', code: '123456', password: 'p1', confirmPassword: 'p2' }),
    '/auth/register',
    { email: 'a@q.test', code: '123456', password: 'p1', confirmPassword: 'p2', acceptTerms: true },
  ],
  [() => auth.sendPasswordResetCode('a@q.test'), '/auth/password-reset/send-code', { email: 'a@q.test' }],
  [
    () => auth.confirmPasswordReset({ email: 'a@q.test', code: '123456', newPassword: 'p3' }),
    '/auth/password-reset/confirm',
    { email: 'a@q.test', code: '123456', newPassword: 'p3' },
  ],
  [() => auth.exchangeImpersonationCode('X-1'), '/auth/impersonate/exchange', { code: 'X-1' }],
])('call %# posts to %s', async (call, url, body) => {
  await call();
  expect(sent).toEqual([{ method: 'post', url, body }]);
});
