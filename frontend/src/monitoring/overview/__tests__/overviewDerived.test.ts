import { describe, expect, it } from 'vitest';
import type { Development, Monitor } from '../../api/monitorRecords';
import { buildMonitorTags } from '../monitorTags';
import { chooseMonitor, keyChanges, lastUpdatedAt } from '../overviewDerived';

const monitor = (id: string, createdAt: string, createStatus?: Monitor['createStatus']): Monitor => ({ id, title: id, createdAt, createStatus });

describe('buildMonitorTags', () => {
  it('trims, drops blanks and repeats across both kinds, and caps each kind', () => {
    const entities = [' Acme ', '', 'acme', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'];
    const keywords = ['b', ' Batteries ', 'x1', 'x2', 'x3', 'x4', 'x5'];
    const tags = buildMonitorTags(entities, keywords);
    expect(tags.filter((tag) => tag.kind === 'entity').map((tag) => tag.label)).toEqual(['Acme', 'B', 'C', 'D', 'E', 'F', 'G', 'H']);
    expect(tags.filter((tag) => tag.kind === 'keyword').map((tag) => tag.label)).toEqual(['Batteries', 'x1', 'x2', 'x3', 'x4']);
    expect(tags[0]).toEqual({ key: 'entity-Acme', label: 'Acme', kind: 'entity' });
  });

  it.each([
    [undefined, undefined, []],
    [['  '], [null, 3], []],
    [[], ['Solo'], [{ key: 'keyword-Solo', label: 'Solo', kind: 'keyword' }]],
  ])('%j and %j give %j', (entities, keywords, tags) => {
    expect(buildMonitorTags(entities, keywords)).toEqual(tags);
  });
});

describe('chooseMonitor', () => {
  const rows = [
    monitor('old', '2024-01-01T00:00:00Z'),
    monitor('new', '2024-03-01T00:00:00Z'),
    monitor('broken', '2024-04-01T00:00:00Z', 'failed'),
  ];
  it.each([
    [null, null, 'new', false],
    [null, 'old', 'old', false],
    [null, 'broken', 'new', false],
    [null, 'gone', 'new', false],
    ['broken', null, 'broken', false],
    ['gone', 'old', null, true],
  ])('query %s, remembered %s shows %s', (queryId, lastId, shown, invalid) => {
    expect(chooseMonitor(rows, queryId, lastId)).toMatchObject({ shownId: shown, invalid });
  });

  it('shows nothing without rows', () => {
    expect(chooseMonitor(null, null, 'old')).toEqual({ shownId: null, candidates: [], invalid: false });
  });
});

describe('keyChanges', () => {
  const brief = { briefMeta: { keyChanges: ['From the brief'] } };
  it.each<[Development[] | null, string[] | undefined]>([
    [[{ id: '1', title: ' ' }, { id: '2', title: ' Second ' }], ['Second']],
    [Array.from({ length: 7 }, (_, i) => ({ id: String(i), title: `T${i}` })), ['T0', 'T1', 'T2', 'T3', 'T4']],
    [[{ id: '1', title: '' }], ['From the brief']],
    [[], ['From the brief']],
    [null, ['From the brief']],
  ])('%j gives %j', (developments, expected) => {
    expect(keyChanges(developments, brief)).toEqual(expected);
  });
});

describe('lastUpdatedAt', () => {
  it.each([
    ['the latest wins', { lastActivityAt: '2024-05-01T00:00:00Z' }, [{ id: 'd', lastMeaningfulAt: '2024-05-03T00:00:00Z' }], '2024-05-03T00:00:00Z'],
    ['an earlier candidate keeps a tie', { lastActivityAt: '2024-05-03T00:00:00Z' }, [{ id: 'd', occurredAt: '2024-05-03T00:00:00.000Z' }], '2024-05-03T00:00:00Z'],
    ['unparseable times are skipped', { lastActivityAt: 'soon' }, [{ id: 'd', lastMeaningfulAt: 'later', createdAt: '2024-01-01T00:00:00Z' }], '2024-02-01T00:00:00Z'],
  ])('%s', (_case, intelligence, developments, expected) => {
    const row: Monitor = { ...monitor('m', '2023-01-01T00:00:00Z'), updatedAt: '2024-02-01T00:00:00Z' };
    expect(lastUpdatedAt(intelligence, developments, row)).toBe(expected);
  });
});
