// A list answer produced before what the page did while it was out.
import { describe, expect, it } from 'vitest';
import { notificationItem as item } from '../../__tests__/notificationFixture';
import type { NotificationItem } from '../../api/notificationTypes';
import { listAfterLoad, type HeldList } from '../loadedPage';

const LOCAL = '2026-01-02T00:00:00Z';
const ids = (items: readonly NotificationItem[]) => items.map((entry) => entry.id);

// The page held a and b when the load was asked (one arrival, "old", before it); "new" arrived since.
const HELD: HeldList = {
  items: [item('new'), item('a', { readAt: LOCAL }), item('b')],
  removedIds: [],
  unconfirmedReadIds: [],
  arrivals: ['old', 'new'],
};
const ASKED_AT = 1;

describe('listAfterLoad', () => {
  it.each<[string, { items: NotificationItem[]; total: number }, Partial<HeldList>, string[], number]>([
    ['the answer is older than a push: the newcomer stays first and counts', { items: [item('a'), item('b')], total: 2 }, {}, ['new', 'a', 'b'], 3],
    ['the answer already holds the newcomer: it is not doubled', { items: [item('new'), item('a'), item('b')], total: 3 }, {}, ['new', 'a', 'b'], 3],
    ['a notification deleted since is dropped and counted off', { items: [item('a'), item('b')], total: 9 }, { items: [item('a')], arrivals: [], removedIds: ['b'] }, ['a'], 8],
    ['one pushed, then deleted, stays away', { items: [item('a')], total: 1 }, { items: [item('a')], removedIds: ['new'] }, ['a'], 1],
    ['one that arrived before the load was asked follows the answer', { items: [item('a')], total: 1 }, { items: [item('old'), item('a')], arrivals: ['old'] }, ['a'], 1],
    ['a total the deletions would take below 0 stays at 0', { items: [item('b')], total: 0 }, { items: [], arrivals: [], removedIds: ['b'] }, [], 0],
  ])('%s', (_, page, held, expectedIds, total) => {
    const after = listAfterLoad(page, { ...HELD, ...held }, ASKED_AT);
    expect(ids(after.items)).toEqual(expectedIds);
    expect(after.total).toBe(total);
  });

  it('keeps the read marks set here on what the answer holds', () => {
    const after = listAfterLoad({ items: [item('a'), item('b')], total: 2 }, HELD, ASKED_AT);
    expect(after.items.map((entry) => entry.readAt)).toEqual([null, LOCAL, null]);
  });
});
