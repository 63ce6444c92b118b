// The landing decision as the service's answers reach it through the real client: whatever the
// has-any call answers, short of a record whose `hasMonitors` is true, offers a newcomer the
// official catalogue; only a failed has-any request keeps the onboarding away.
import { AxiosError, type AxiosAdapter, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../../foundation/api/apiClient';
import { registerLandingResolver, resolveLandingRoute } from '../../../foundation/auth/landingRoute';
import { fetchHasMonitors } from '../../api/monitorsApi';
import { resolveOfficialLanding } from '../landing';

type HasAny = (config: InternalAxiosRequestConfig) => AxiosResponse;

const respond = (config: InternalAxiosRequestConfig, status: number, body: unknown): AxiosResponse => ({
  data: JSON.stringify(body),
  status,
  statusText: '',
  headers: {},
  config,
});

/** The has-any call answered with `data` in a successful envelope. */
const answered =
  (data: unknown): HasAny =>
  (config) =>
    respond(config, 200, { code: 200, message: 'ok', data });

let hasAny: HasAny = answered({ hasMonitors: false });
const asked: string[] = [];
const originalAdapter = apiClient.defaults.adapter;

/** A newcomer who never skipped, with a catalogue of one entry. */
const service: AxiosAdapter = async (config) => {
  const url = String(config.url);
  asked.push(url);
  if (url === '/monitors/has-any') return hasAny(config);
  if (url === '/users/me') return answered({ _id: 'u1' })(config);
  if (url === '/monitors/official') return answered([{ id: 'o1', title: 'Grid storage' }])(config);
  throw new Error(`unexpected call ${url}`);
};

let unregister: () => void = () => undefined;
beforeAll(() => {
  unregister = registerLandingResolver(resolveOfficialLanding);
});
afterAll(() => unregister());

beforeEach(() => {
  localStorage.clear();
  asked.length = 0;
  apiClient.defaults.adapter = service;
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.restoreAllMocks();
});

describe('has-any answers', () => {
  it.each<[string, boolean, unknown]>([
    ['a record whose field is true', true, { hasMonitors: true }],
    ['a bare false', false, false],
    ['a bare true, which names no field', false, true],
    ['a text', false, 'yes'],
    ['a list', false, [{ hasMonitors: true }]],
    ['null', false, null],
    ['an object without the field', false, { unexpected: true }],
  ])('%s reads as %s', async (_name, expected, data) => {
    hasAny = answered(data);
    await expect(fetchHasMonitors()).resolves.toBe(expected);
  });

  it.each<[string, unknown]>([
    ['a bare false', false],
    ['a text', 'no monitors'],
    ['a list', []],
    ['null', null],
    ['an object without the field', { unexpected: true }],
  ])('%s offers a newcomer the onboarding', async (_name, data) => {
    hasAny = answered(data);
    expect(await resolveLandingRoute('/app/home')).toBe('/app/official-onboarding');
  });

  it.each<[string, HasAny]>([
    ['an error status', (config) => {
      throw new AxiosError('Request failed', 'ERR_BAD_RESPONSE', config, null, respond(config, 503, { message: 'down' }));
    }],
    ['no answer at all', (config) => {
      throw new AxiosError('Network Error', 'ERR_NETWORK', config);
    }],
    ['an envelope code other than 200', (config) => respond(config, 200, { code: 500, message: 'busy', data: { hasMonitors: false } })],
  ])('a request failing with %s offers no onboarding and asks nothing more', async (_name, failure) => {
    hasAny = failure;
    await expect(fetchHasMonitors()).rejects.toThrow();
    asked.length = 0;
    expect(await resolveLandingRoute('/app/home')).toBe('/app/monitors');
    expect(asked).toEqual(['/monitors/has-any']);
  });
});
