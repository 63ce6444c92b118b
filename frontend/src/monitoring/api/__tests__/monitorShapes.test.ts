// Every monitor call answered in a wrong shape fails with an ApiError (or leaves out the bad list
// items), never with a TypeError; sound answers keep what the views read, leniently.
import { describe, expect, it, vi } from 'vitest';
import { LIST, looseRecord, outcomeOf, RECORD, shapeTable, answerEveryCall, WRONG_SHAPES } from '../../../foundation/api/__tests__/wrongShapes';
import * as api from '../monitorsApi';
import { heatIndex, lastActivityAt, newLast24h, sourceCount } from '../monitorRecords';

const answer = answerEveryCall();

const warned = () => String(vi.mocked(console.warn).mock.calls[0]?.[0]);

const MONITOR = { id: 'm1', title: 'Batteries', createdAt: '2026-01-02T03:04:05Z' };
const DEVELOPMENT = { id: 'd1', title: 'Pilot line' };

describe('wrong shapes', () => {
  it.each(
    shapeTable({
      fetchMonitors: [() => api.fetchMonitors(), LIST],
      fetchOfficialMonitors: [() => api.fetchOfficialMonitors(), LIST],
      fetchHasMonitors: [() => api.fetchHasMonitors(), looseRecord(false)],
      fetchMetricsSummary: [() => api.fetchMetricsSummary(), looseRecord({ unexpected: true })],
      fetchGateTape: [() => api.fetchGateTape(), looseRecord({ unexpected: true, items: [] })],
      fetchHomeFeed: [() => api.fetchHomeFeed({ recentHours: 24 }), looseRecord({ unexpected: true })],
      fetchCreateStatus: [() => api.fetchCreateStatus('m1'), looseRecord({ unexpected: true })],
      fetchMonitorIntelligence: [() => api.fetchMonitorIntelligence('m1'), RECORD],
      fetchMonitor: [() => api.fetchMonitor('m1'), RECORD],
      createMonitor: [() => api.createMonitor({ topic: 'batteries' }), RECORD],
      updateJudgeConfig: [() => api.updateJudgeConfig('m1', { quoteMaxLength: 4000, criteriaPrompt: '' }), RECORD],
      resetCriteriaPrompt: [() => api.resetCriteriaPrompt('m1'), RECORD],
      updatePushPreference: [() => api.updatePushPreference('m1', true), RECORD],
      fetchMonitorFeedItems: [() => api.fetchMonitorFeedItems('m1', 'page=1'), RECORD],
      fetchClusterItems: [() => api.fetchClusterItems('m1', 'c1'), RECORD],
      fetchDevelopments: [() => api.fetchDevelopments('m1'), RECORD],
      fetchDevelopmentByAlert: [() => api.fetchDevelopmentByAlert('m1', 'a1'), RECORD],
      fetchAlert: [() => api.fetchAlert('m1', 'a1'), RECORD],
      fetchGateDecisions: [() => api.fetchGateDecisions('m1'), RECORD],
      fetchGateDecision: [() => api.fetchGateDecision('m1', 'g1'), RECORD],
      fetchFeedItem: [() => api.fetchFeedItem('f1'), RECORD],
      fetchFeedItemTranslation: [() => api.fetchFeedItemTranslation('f1', 'en'), looseRecord({ unexpected: true })],
      subscribeOfficialMonitor: [() => api.subscribeOfficialMonitor('m1'), looseRecord({ unexpected: true })],
      updateSubscription: [() => api.updateSubscription('m1', { muted: true }), looseRecord({ unexpected: true })],
      submitMonitorQualityFeedback: [() => api.submitMonitorQualityFeedback({}), looseRecord({ unexpected: true })],
    }),
  )('%s answered with %s', async (_name, shape, call, expected) => {
    answer.data = WRONG_SHAPES[shape];
    expect(await outcomeOf(call)).toEqual(expected);
  });

  it('logs a refused answer once, with its path', async () => {
    answer.data = { items: 'none', total: 0 };
    await expect(api.fetchDevelopments('m1', { page: 2 })).rejects.toMatchObject({ message: 'The service sent an unexpected answer', status: 200 });
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(warned()).toMatch(/^\[api\] GET \/monitors\/m1\/developments\?page=2: refused .*items/);
  });
});

describe('lists keep their good items', () => {
  it('a monitor list leaves out what is no monitor, and says so once', async () => {
    answer.data = [MONITOR, null, { title: 'no id', createdAt: 'x' }, { ...MONITOR, id: 'm2', title: 7 }, { ...MONITOR, id: 'm3' }];
    expect((await api.fetchMonitors()).map((monitor) => monitor.id)).toEqual(['m1', 'm3']);
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(warned()).toMatch(/^\[api\] GET \/monitors\?recentHours=2160: left out 3 list item\(s\)/);
  });

  it('a page keeps its sound items and the lists inside them', async () => {
    answer.data = {
      items: [{ ...DEVELOPMENT, updates: [null, { at: '2026-01-01T00:00:00Z', title: 'Beat' }], sourcePreviews: ['x', { displayName: 'Wire' }] }, { title: 'no id' }],
      total: 2,
    };
    const page = await api.fetchDevelopments('m1');
    expect(page.total).toBe(2);
    expect(page.items).toHaveLength(1);
    expect(page.items[0].updates).toEqual([{ at: '2026-01-01T00:00:00Z', title: 'Beat' }]);
    expect(page.items[0].sourcePreviews).toEqual([{ displayName: 'Wire' }]);
  });
});

describe('sound answers are read leniently', () => {
  it('null fields read as absent, so the readers give their defaults; unknown fields pass', async () => {
    answer.data = { ...MONITOR, description: null, sourceIds: null, metrics: { newLast24h: null, heatIndex: 'hot' }, minCosine: 'x', judge: 'odd', extra: { kept: true } };
    const monitor = await api.fetchMonitor('m1');
    expect([sourceCount(monitor), newLast24h(monitor), heatIndex(monitor), lastActivityAt(monitor)]).toEqual([0, 0, undefined, MONITOR.createdAt]);
    expect(monitor).toMatchObject({ description: undefined, minCosine: undefined, judge: 'odd', extra: { kept: true } });
  });

  it('codes outside their set read as absent; a field of the wrong type refuses the record', async () => {
    answer.data = { ...MONITOR, createStatus: 'paused', createStep: 3 };
    expect(await api.fetchMonitor('m1')).toMatchObject({ createStatus: undefined, createStep: undefined });
    answer.data = { ...MONITOR, entities: 'not a list' };
    expect(await outcomeOf(() => api.fetchMonitor('m1'))).toBe('refused');
  });

  it('an intelligence answer must name its monitor; a gate tape without items is empty', async () => {
    answer.data = { intelligenceReady: true, weeklyBrief: ['a', 3, 'b'] };
    expect(await outcomeOf(() => api.fetchMonitorIntelligence('m1'))).toBe('refused');
    answer.data = { monitorId: 'm1', weeklyBrief: ['a', 3, 'b'], briefMeta: null };
    expect(await api.fetchMonitorIntelligence('m1')).toEqual({ monitorId: 'm1', weeklyBrief: ['a', 'b'], briefMeta: null });
    answer.data = { items: null };
    expect(await api.fetchGateTape()).toEqual({ items: [] });
  });
});
