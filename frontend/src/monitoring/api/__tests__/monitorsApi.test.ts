// Method, path and body of every monitor call, the query rules, and id safety.
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../../foundation/api/apiClient';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import * as api from '../monitorsApi';
import { buildQueryString } from '../queryString';

const sent: Array<{ method?: string; url?: string; body?: unknown }> = [];
let answerData: unknown = {};
const originalAdapter = apiClient.defaults.adapter;

const answer: AxiosAdapter = async (config: InternalAxiosRequestConfig) => {
  sent.push({ method: config.method, url: config.url, body: config.data === undefined ? undefined : JSON.parse(String(config.data)) });
  return { data: JSON.stringify({ code: 200, data: answerData }), status: 200, statusText: 'OK', headers: {}, config };
};

beforeEach(() => {
  sent.length = 0;
  answerData = {};
  apiClient.defaults.adapter = answer;
  // Most answers here are not of their call's shape; what that leads to is tested on its own.
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.restoreAllMocks();
});

describe('requests', () => {
  it.each([
    [() => api.fetchMonitors(), 'get', '/monitors?recentHours=2160'],
    [() => api.fetchMonitors('recentHours=24'), 'get', '/monitors?recentHours=24'],
    [() => api.fetchMonitors('?recentHours=168'), 'get', '/monitors?recentHours=168'],
    [() => api.fetchMetricsSummary(), 'get', '/monitors/metrics-summary?recentHours=24'],
    [() => api.fetchMetricsSummary('recentHours=48'), 'get', '/monitors/metrics-summary?recentHours=48'],
    [() => api.fetchGateTape(), 'get', '/monitors/gate-tape'],
    [() => api.fetchCreateStatus('m1'), 'get', '/monitors/m1/create-status'],
    [() => api.fetchMonitorIntelligence('m1'), 'get', '/monitors/m1/intelligence'],
    // A query given without its "?" still reads as a query, not as part of the path.
    [() => api.fetchMonitorIntelligence('m1', 'recentHours=168'), 'get', '/monitors/m1/intelligence?recentHours=168'],
    [() => api.fetchMonitor('m1'), 'get', '/monitors/m1'],
    [() => api.fetchMonitorFeedItems('m1', 'page=2&pageSize=30'), 'get', '/monitors/m1/feed-items?page=2&pageSize=30'],
    [() => api.fetchClusterItems('m1', 'c/1'), 'get', '/monitors/m1/clusters/c%2F1/items'],
    [() => api.fetchOfficialMonitors(), 'get', '/monitors/official'],
    [() => api.fetchDevelopments('m1'), 'get', '/monitors/m1/developments'],
    [
      () => api.fetchDevelopments('m1', { page: 1, pageSize: 50, sort: 'updated' }),
      'get',
      '/monitors/m1/developments?page=1&pageSize=50&sort=updated',
    ],
    [() => api.fetchDevelopmentByAlert('m1', 'a1'), 'get', '/monitors/m1/developments/by-alert/a1'],
    [() => api.fetchAlert('m1', 'a1'), 'get', '/monitors/m1/alerts/a1'],
    [() => api.fetchGateDecisions('m1', { action: null, recentHours: 168 }), 'get', '/monitors/m1/gate-decisions?recentHours=168'],
    [() => api.fetchGateDecision('m1', 'd1'), 'get', '/monitors/m1/gate-decisions/d1'],
    [() => api.fetchGateDecisionCount('m1', 24), 'get', '/monitors/m1/gate-decisions?page=1&pageSize=1&recentHours=24'],
    [() => api.fetchHomeFeed({ recentHours: 24 }), 'get', '/users/me/home-feed?recentHours=24'],
    [() => api.fetchFeedItem('f1'), 'get', '/feed-items/f1'],
    [() => api.fetchFeedItem('f1', 'm 1'), 'get', '/feed-items/f1?monitorId=m+1'],
    [() => api.fetchFeedItemTranslation('f1', 'ja'), 'get', '/feed-items/f1/translation?locale=ja'],
    [() => api.deleteMonitor('m1'), 'delete', '/monitors/m1'],
    [() => api.unsubscribeOfficialMonitor('m1'), 'delete', '/monitors/m1/subscription'],
    [() => api.resetJudgeConfig('m1'), 'post', '/monitors/m1/judge/reset'],
    [() => api.resetCriteriaPrompt('m1'), 'post', '/monitors/m1/judge/reset-criteria-prompt'],
    [() => api.subscribeOfficialMonitor('m1'), 'post', '/monitors/m1/subscribe'],
  ])('call %# sends %s %s without a body', async (call, method, url) => {
    // Only the request counts here; the answers' shapes have tests of their own.
    await call().catch(() => undefined);
    expect(sent).toEqual([{ method, url, body: undefined }]);
  });

  it.each([
    [() => api.createMonitor({ topic: 'solid-state batteries' }), 'post', '/monitors', { topic: 'solid-state batteries' }],
    [() => api.updateMonitorSources('m1', { minCosine: 0.5 }), 'patch', '/monitors/m1/sources', { minCosine: 0.5 }],
    [() => api.updateTopicScope('m1', { focus: ['a'], exclude: [], notes: 'n' }), 'patch', '/monitors/m1/topic-scope', { focus: ['a'], exclude: [], notes: 'n' }],
    [() => api.updateJudgeConfig('m1', { quoteMaxLength: 300, criteriaPrompt: 'p' }), 'patch', '/monitors/m1/judge', { quoteMaxLength: 300, criteriaPrompt: 'p' }],
    [() => api.updatePushPreference('m1', false), 'patch', '/monitors/m1/push-preference', { pushOnDevelopmentUpdate: false }],
    [() => api.updateSubscription('m1', { muted: true }), 'patch', '/monitors/m1/subscription', { muted: true }],
    [() => api.submitMonitorQualityFeedback({ monitorId: 'm1' }), 'post', '/feedback/monitor-quality', { monitorId: 'm1' }],
  ])('call %# sends %s %s with its body', async (call, method, url, body) => {
    await call().catch(() => undefined);
    expect(sent).toEqual([{ method, url, body }]);
  });

  it('asks for the translation in the page language by default', async () => {
    await api.fetchFeedItemTranslation('f1');
    expect(sent[0].url).toBe('/feed-items/f1/translation?locale=en');
  });
});

describe('buildQueryString', () => {
  it.each([
    [{}, ''],
    [{ page: 1, pageSize: 50, sort: undefined }, '?page=1&pageSize=50'],
    [{ action: null }, ''],
    [{ q: 'a b&c', flag: false, empty: '' }, '?q=a+b%26c&flag=false&empty='],
    [{ pageSize: 30, page: 2 }, '?pageSize=30&page=2'],
  ])('of %j is %j', (params, expected) => {
    expect(buildQueryString(params)).toBe(expected);
  });
});

describe('ids', () => {
  it.each([
    ['a/b', '/monitors/a%2Fb'],
    ['a b', '/monitors/a%20b'],
    ['a?b#c', '/monitors/a%3Fb%23c'],
    ['...', '/monitors/...'],
  ])('%j travels as one path segment', async (id, url) => {
    await api.fetchMonitor(id).catch(() => undefined);
    expect(sent[0].url).toBe(url);
  });

  it.each([
    ['empty monitor id', () => api.fetchMonitor('')],
    ['"." monitor id', () => api.deleteMonitor('.')],
    ['".." monitor id', () => api.fetchCreateStatus('..')],
    ['".." alert id', () => api.fetchAlert('m1', '..')],
    ['empty feed item id', () => api.fetchFeedItem('')],
  ])('a %s is refused before any request', async (_name, call) => {
    await expect(call()).rejects.toThrow('Invalid id');
    expect(sent).toEqual([]);
  });
});

describe('answers', () => {
  it.each([
    [{ hasMonitors: true }, true],
    [{ hasMonitors: 'true' }, false],
    [{ hasMonitors: 1 }, false],
    [{}, false],
  ])('has-any answer %j reads as %s', async (data, expected) => {
    answerData = data;
    await expect(api.fetchHasMonitors()).resolves.toBe(expected);
  });

  it.each([
    [new ApiError('OFFICIAL_MONITOR_FORK_REQUIRED: copy it first', 403), true],
    [new ApiError('Forbidden', 403), false],
    [new ApiError('OFFICIAL_MONITOR_FORK_REQUIRED', 500), false],
    [new Error('OFFICIAL_MONITOR_FORK_REQUIRED'), false],
    [{ status: 403, message: 'OFFICIAL_MONITOR_FORK_REQUIRED' }, false],
    [null, false],
  ])('isOfficialForkRequired(%o) is %s', (error, expected) => {
    expect(api.isOfficialForkRequired(error)).toBe(expected);
  });
});
