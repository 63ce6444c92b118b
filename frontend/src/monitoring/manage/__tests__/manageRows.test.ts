import { describe, expect, it } from 'vitest';
import type { Monitor } from '../../api/monitorRecords';
import { managedMonitorBadge, sortManagedRows } from '../manageRows';

type Times = Pick<Monitor, 'subscribedAt' | 'createdAt'> & { id: string };

const row = (id: string, createdAt: string, subscribedAt?: string | null): Times => ({ id, createdAt, subscribedAt });

describe('sortManagedRows', () => {
  it.each<[string, Times[], string[]]>([
    [
      'an official monitor subscribed today above an own monitor created yesterday, however old it is',
      [row('own', '2026-12-15T09:00:00Z'), row('official', '2020-01-01T00:00:00Z', '2026-12-16T08:00:00Z')],
      ['official', 'own'],
    ],
    [
      'newest first by creation when nothing was subscribed',
      [row('a', '2026-01-01T00:00:00Z'), row('c', '2026-03-01T00:00:00Z'), row('b', '2026-02-01T00:00:00Z')],
      ['c', 'b', 'a'],
    ],
    [
      'missing and invalid times last, in the service order',
      [row('none', ''), row('dated', '2026-01-01T00:00:00Z'), row('garbage', 'not a time'), row('newer', '2026-02-01T00:00:00Z')],
      ['newer', 'dated', 'none', 'garbage'],
    ],
    [
      'an unreadable subscription time falls back to the creation time',
      [row('old', '2025-01-01T00:00:00Z'), row('bad-sub', '2026-01-01T00:00:00Z', 'yesterday')],
      ['bad-sub', 'old'],
    ],
    [
      'ties keep the service order',
      [row('first', '2026-01-01T00:00:00Z'), row('second', '2026-01-01T00:00:00.000Z'), row('third', '2020-01-01T00:00:00Z', '2026-01-01T00:00:00Z')],
      ['first', 'second', 'third'],
    ],
  ])('%s', (_name, rows, order) => {
    expect(sortManagedRows(rows).map((r) => r.id)).toEqual(order);
  });

  it('leaves the given list as it was', () => {
    const rows = [row('a', '2026-01-01T00:00:00Z'), row('b', '2026-02-01T00:00:00Z')];
    sortManagedRows(rows);
    expect(rows.map((r) => r.id)).toEqual(['a', 'b']);
  });
});

describe('managedMonitorBadge', () => {
  const t = (key: string) => `<${key}>`;
  it.each<[string, Partial<Monitor>, string]>([
    ['an own monitor with new items', { metrics: { newLast24h: 3 }, sourceIds: ['s1', 's2'] }, '+3'],
    ['an own monitor without new items shows its sources', { metrics: { newLast24h: 0 }, sourceIds: ['s1', 's2'] }, '2'],
    ['an own monitor without metrics or sources', {}, '0'],
    ['an official monitor', { isOfficial: true, metrics: { newLast24h: 5 }, sourceIds: ['s1'] }, '<monitors.official.badge>'],
  ])('%s', (_name, monitor, badge) => {
    expect(managedMonitorBadge(monitor, t)).toBe(badge);
  });
});
