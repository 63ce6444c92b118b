// Every monitor call answered in a wrong shape fails with an ApiError (or leaves out the bad list
// items), never with a TypeError; the sparsest answers the records allow resolve to their
// defaults; sound answers keep what the views read, leniently.
import { describe, expect, it, vi } from 'vitest';
import { EMPTY_BODY, LIST, looseRecord, outcomeOf, RECORD, shapeTable, answerEveryCall, WRONG_SHAPES } from '../../../foundation/api/__tests__/wrongShapes';
import * as api from '../monitorsApi';
import { heatIndex, lastActivityAt, newLast24h, readChangeType, readCreateHints, sourceCount } from '../monitorRecords';
import { isCatchingUp } from '../../create/createModel';

const answer = answerEveryCall();

const warned = () => String(vi.mocked(console.warn).mock.calls[0]?.[0]);

const MONITOR = { id: 'm1', title: 'Batteries', createdAt: '2026-01-02T03:04:05Z' };
const DEVELOPMENT = { id: 'd1', title: 'Pilot line' };
/** What an object of unknown fields reads as where every field may be absent. */
const UNEXPECTED = { unexpected: true };

describe('wrong shapes', () => {
  it.each(
    shapeTable({
      fetchMonitors: [() => api.fetchMonitors(), LIST],
      fetchOfficialMonitors: [() => api.fetchOfficialMonitors(), LIST],
      // Any answer but a record whose `hasMonitors` is true says the user has none.
      fetchHasMonitors: [() => api.fetchHasMonitors(), { null: false, 'an object': false, 'a text': false, 'a list with nulls': false, 'records without ids': false }],
      fetchMetricsSummary: [() => api.fetchMetricsSummary(), looseRecord(UNEXPECTED)],
      fetchGateTape: [() => api.fetchGateTape(), looseRecord({ ...UNEXPECTED, items: [] })],
      fetchHomeFeed: [() => api.fetchHomeFeed({ recentHours: 24 }), looseRecord(UNEXPECTED)],
      fetchCreateStatus: [() => api.fetchCreateStatus('m1'), looseRecord(UNEXPECTED)],
      fetchMonitorIntelligence: [() => api.fetchMonitorIntelligence('m1'), looseRecord(UNEXPECTED)],
      fetchMonitor: [() => api.fetchMonitor('m1'), RECORD],
      createMonitor: [() => api.createMonitor({ topic: 'batteries' }), RECORD],
      updateJudgeConfig: [() => api.updateJudgeConfig('m1', { quoteMaxLength: 4000, criteriaPrompt: '' }), RECORD],
      resetCriteriaPrompt: [() => api.resetCriteriaPrompt('m1'), RECORD],
      updatePushPreference: [() => api.updatePushPreference('m1', true), RECORD],
      fetchMonitorFeedItems: [() => api.fetchMonitorFeedItems('m1', 'page=1'), looseRecord({ ...UNEXPECTED, items: [], total: 0 })],
      fetchClusterItems: [() => api.fetchClusterItems('m1', 'c1'), looseRecord({ ...UNEXPECTED, items: [] })],
      fetchDevelopments: [() => api.fetchDevelopments('m1'), looseRecord({ ...UNEXPECTED, items: [], total: 0 })],
      fetchDevelopmentByAlert: [() => api.fetchDevelopmentByAlert('m1', 'a1'), looseRecord({ ...UNEXPECTED, id: '' })],
      fetchAlert: [() => api.fetchAlert('m1', 'a1'), looseRecord(UNEXPECTED)],
      fetchGateDecisions: [() => api.fetchGateDecisions('m1'), looseRecord({ ...UNEXPECTED, items: [], total: 0 })],
      fetchGateDecision: [() => api.fetchGateDecision('m1', 'g1'), looseRecord({ ...UNEXPECTED, id: 'g1' })],
      // Without a total the count is unknown.
      fetchGateDecisionCount: [() => api.fetchGateDecisionCount('m1', 24), looseRecord(null)],
      fetchFeedItem: [() => api.fetchFeedItem('f1'), looseRecord({ ...UNEXPECTED, id: 'f1' })],
      fetchFeedItemTranslation: [() => api.fetchFeedItemTranslation('f1', 'en'), looseRecord(UNEXPECTED)],
      // Actions that took place: an empty answer is their success.
      subscribeOfficialMonitor: [() => api.subscribeOfficialMonitor('m1'), { ...looseRecord(UNEXPECTED), null: {} }],
      updateSubscription: [() => api.updateSubscription('m1', { muted: true }), { ...looseRecord(UNEXPECTED), null: {} }],
      submitMonitorQualityFeedback: [() => api.submitMonitorQualityFeedback({}), { ...looseRecord(UNEXPECTED), null: {} }],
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
    expect([sourceCount(monitor), newLast24h(monitor), heatIndex(monitor), lastActivityAt(monitor)]).toEqual([0, 0, undefined, undefined]);
    expect(monitor).toMatchObject({ description: undefined, minCosine: undefined, judge: 'odd', extra: { kept: true } });
  });

  it('codes outside their set read as absent; a field of the wrong type refuses the record', async () => {
    answer.data = { ...MONITOR, createStatus: 'paused', createStep: 3 };
    expect(await api.fetchMonitor('m1')).toMatchObject({ createStatus: undefined, createStep: undefined });
    answer.data = { ...MONITOR, entities: 'not a list' };
    expect(await outcomeOf(() => api.fetchMonitor('m1'))).toBe('refused');
  });

  it('a brief keeps its paragraphs that are texts; a gate tape without items is empty', async () => {
    answer.data = { monitorId: 'm1', weeklyBrief: ['a', 3, 'b'], briefMeta: null };
    expect(await api.fetchMonitorIntelligence('m1')).toEqual({ monitorId: 'm1', weeklyBrief: ['a', 'b'], briefMeta: null });
    answer.data = { items: null };
    expect(await api.fetchGateTape()).toEqual({ items: [] });
  });
});

describe('the sparsest answers the records allow', () => {
  const JUDGE = { quoteMaxLength: 4000, criteriaPrompt: '' };
  // [call, the sparsest answer, what the call resolves to]
  it.each<[string, () => Promise<unknown>, unknown, unknown]>([
    ['fetchMonitors', () => api.fetchMonitors(), [MONITOR], [MONITOR]],
    ['fetchMonitor', () => api.fetchMonitor('m1'), MONITOR, MONITOR],
    ['createMonitor', () => api.createMonitor({ topic: 'batteries' }), MONITOR, MONITOR],
    ['updateMonitorSources', () => api.updateMonitorSources('m1', { minCosine: 0.5 }), MONITOR, MONITOR],
    ['updateTopicScope', () => api.updateTopicScope('m1', {}), MONITOR, MONITOR],
    ['updateJudgeConfig', () => api.updateJudgeConfig('m1', JUDGE), MONITOR, MONITOR],
    ['resetJudgeConfig', () => api.resetJudgeConfig('m1'), MONITOR, MONITOR],
    ['resetCriteriaPrompt', () => api.resetCriteriaPrompt('m1'), MONITOR, MONITOR],
    ['updatePushPreference', () => api.updatePushPreference('m1', true), MONITOR, MONITOR],
    ['fetchHasMonitors (an empty answer)', () => api.fetchHasMonitors(), EMPTY_BODY, false],
    ['fetchHasMonitors (no field)', () => api.fetchHasMonitors(), {}, false],
    ['fetchOfficialMonitors (an entry of an id alone has an empty title)', () => api.fetchOfficialMonitors(), [{ id: 'o1' }], [{ id: 'o1', title: '' }]],
    ['fetchMetricsSummary', () => api.fetchMetricsSummary(), {}, {}],
    ['fetchGateTape', () => api.fetchGateTape(), {}, { items: [] }],
    ['fetchHomeFeed', () => api.fetchHomeFeed({ recentHours: 24 }), {}, {}],
    ['fetchCreateStatus', () => api.fetchCreateStatus('m1'), {}, {}],
    ['fetchMonitorIntelligence (no monitorId)', () => api.fetchMonitorIntelligence('m1'), {}, {}],
    ['fetchMonitorFeedItems (no total: the items counted)', () => api.fetchMonitorFeedItems('m1', 'page=1'), { items: [{ id: 'f1' }, { id: 'f2' }] }, { items: [{ id: 'f1' }, { id: 'f2' }], total: 2 }],
    ['fetchMonitorFeedItems (no items)', () => api.fetchMonitorFeedItems('m1', 'page=1'), {}, { items: [], total: 0 }],
    ['fetchClusterItems', () => api.fetchClusterItems('m1', 'c1'), {}, { items: [] }],
    ['fetchDevelopments', () => api.fetchDevelopments('m1'), { items: [{ id: 'd1' }] }, { items: [{ id: 'd1' }], total: 1 }],
    ['fetchDevelopmentByAlert (no id: shown in no list)', () => api.fetchDevelopmentByAlert('m1', 'a1'), {}, { id: '' }],
    ['fetchAlert', () => api.fetchAlert('m1', 'a1'), {}, {}],
    [
      'fetchGateDecisions (a stage without its name is an unnamed stage)',
      () => api.fetchGateDecisions('m1'),
      { items: [{ id: 'g1', stages: [{}, { stage: 'llm' }] }] },
      { items: [{ id: 'g1', stages: [{ stage: '' }, { stage: 'llm' }] }], total: 1 },
    ],
    ['fetchGateDecisionCount (no total: unknown, not the items counted)', () => api.fetchGateDecisionCount('m1', 24), { items: [{ id: 'g1' }] }, null],
    ['fetchGateDecisionCount (the total sent)', () => api.fetchGateDecisionCount('m1', 24), { items: [], total: 4 }, 4],
    ['fetchGateDecision (the id asked for)', () => api.fetchGateDecision('m1', 'g1'), {}, { id: 'g1' }],
    ['fetchFeedItem (the id asked for)', () => api.fetchFeedItem('f1'), {}, { id: 'f1' }],
    ['fetchFeedItemTranslation', () => api.fetchFeedItemTranslation('f1', 'en'), {}, {}],
    ['subscribeOfficialMonitor', () => api.subscribeOfficialMonitor('o1'), EMPTY_BODY, {}],
    ['updateSubscription', () => api.updateSubscription('o1', { muted: true }), EMPTY_BODY, {}],
    ['unsubscribeOfficialMonitor', () => api.unsubscribeOfficialMonitor('o1'), EMPTY_BODY, undefined],
    ['deleteMonitor', () => api.deleteMonitor('m1'), EMPTY_BODY, undefined],
    ['submitMonitorQualityFeedback', () => api.submitMonitorQualityFeedback({}), EMPTY_BODY, {}],
  ])('%s', async (_name, call, sparsest, expected) => {
    answer.data = sparsest;
    await expect(call()).resolves.toStrictEqual(expected);
    expect(console.warn).not.toHaveBeenCalled();
  });

  it('the readers give the defaults of what a sparse record leaves out', async () => {
    answer.data = MONITOR;
    const monitor = await api.fetchMonitor('m1');
    expect([sourceCount(monitor), newLast24h(monitor), heatIndex(monitor), lastActivityAt(monitor)]).toEqual([0, 0, undefined, undefined]);
    expect([readCreateHints(monitor), isCatchingUp(monitor.baselineStatus), monitor.isOfficial === true]).toEqual([[], false, false]);
    answer.data = { ...MONITOR, baselineStatus: 7 };
    expect(isCatchingUp((await api.fetchMonitor('m1')).baselineStatus)).toBe(false);
    answer.data = { monitorId: 'm1', briefMeta: { changeType: 'sideways' } };
    expect(readChangeType((await api.fetchMonitorIntelligence('m1')).briefMeta?.changeType)).toBe('no_change');
  });
});
