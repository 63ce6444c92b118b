import { describe, expect, it } from 'vitest';
import type { NotificationItem } from '../../api/notificationTypes';
import {
  filterNotifications,
  groupNotificationThreads,
  groupThreadsByMonitor,
  markThreadReadLocally,
  notificationHeadline,
  notificationSecondaryText,
  notificationType,
  threadSummaryItem,
} from '../notificationThreads';

const note = (id: string, fields: Partial<NotificationItem> = {}): NotificationItem => ({
  id,
  alertId: '',
  title: '',
  body: '',
  monitorId: 'm1',
  monitorTitle: 'Grid storage',
  notificationKind: 'development',
  developmentEvent: 'created',
  createdAt: '2026-01-01T00:00:00Z',
  readAt: null,
  ...fields,
});

describe('notification text', () => {
  it.each([
    // title, body, monitor title → headline, second line
    ['Plant opens', 'Lund line runs', 'Grid storage', 'Plant opens', 'Lund line runs'],
    ['', 'Lund line runs', 'Grid storage', 'Lund line runs', null],
    ['Grid storage', 'Lund line runs', 'Grid storage', 'Lund line runs', null],
    [' Same ', 'Same', 'Grid storage', 'Same', null],
    ['Grid storage', '', 'Grid storage', 'Grid storage', null],
    ['', '', ' Grid storage ', 'Grid storage', null],
    ['', '', '', '', null],
  ])('title %j, body %j, monitor %j → %j / %j', (title, body, monitorTitle, headline, second) => {
    const item = note('n', { title, body, monitorTitle });
    expect(notificationHeadline(item)).toBe(headline);
    expect(notificationSecondaryText(item)).toBe(second);
  });

  it.each([
    ['monitor_update', 'updated', 'other'],
    ['development', 'updated', 'updated'],
    ['development', 'created', 'created'],
    ['development', 'anything', 'created'],
  ])('kind %s with event %s is %s', (notificationKind, developmentEvent, type) => {
    expect(notificationType(note('n', { notificationKind, developmentEvent }))).toBe(type);
  });
});

describe('threads', () => {
  const items = [
    note('a1', { developmentId: 'd1', createdAt: '2026-01-01T10:00:00Z', readAt: '2026-01-01T11:00:00Z' }),
    note('b1', { developmentId: ' ', createdAt: 'not a time' }),
    note('a2', { developmentId: 'd1', createdAt: '2026-01-02T10:00:00Z', developmentEvent: 'updated' }),
    note('c1', { monitorId: 'm2', monitorTitle: '', title: 'Tariff note', createdAt: '2026-01-01T12:00:00Z' }),
    note('c2', { monitorId: 'm2', createdAt: '2026-01-01T12:00:00Z', notificationKind: 'monitor_update' }),
    note('a3', { developmentId: 'd1', createdAt: '2026-01-01T09:00:00Z', readAt: '2026-01-01T11:00:00Z' }),
  ];

  it('folds one development into one thread, newest first, an unreadable time last and ties in order', () => {
    const threads = groupNotificationThreads(items);
    expect(threads.map((thread) => thread.items.map((item) => item.id))).toEqual([['a2', 'a1', 'a3'], ['c1'], ['c2'], ['b1']]);
    expect(threadSummaryItem(threads[0]).readAt).toBeNull();
    expect(threads[3].key).toBe('n:b1');
  });

  it('groups threads by monitor with their unread threads counted', () => {
    const groups = groupThreadsByMonitor(groupNotificationThreads(items));
    expect(groups.map((group) => [group.monitorId, group.monitorTitle, group.threads.length, group.unreadCount])).toEqual([
      ['m1', 'Grid storage', 2, 2],
      ['m2', 'Tariff note', 2, 2],
    ]);
  });

  it.each([
    [{ read: 'unread', type: 'all' }, ['b1', 'a2', 'c1', 'c2']],
    [{ read: 'all', type: 'updated' }, ['a2']],
    [{ read: 'all', type: 'created' }, ['a1', 'b1', 'c1', 'a3']],
    [{ read: 'unread', type: 'updated', pinnedIds: new Set(['a1', 'a3']) }, ['a1', 'a2', 'a3']],
  ] as const)('filters %o', (filters, ids) => {
    expect(filterNotifications(items, filters).map((item) => item.id)).toEqual(ids);
  });

  it('marks only the unread of a thread, and leaves the items alone when none is unread', () => {
    const [d1] = groupNotificationThreads(items);
    const { items: marked, markedIds } = markThreadReadLocally(items, d1, '2026-01-03T00:00:00Z');
    expect(markedIds).toEqual(['a2']);
    expect(marked.find((item) => item.id === 'a2')?.readAt).toBe('2026-01-03T00:00:00Z');
    expect(marked.find((item) => item.id === 'a1')?.readAt).toBe('2026-01-01T11:00:00Z');
    const again = markThreadReadLocally(marked, groupNotificationThreads(marked)[0], 'later');
    expect(again).toEqual({ items: marked, markedIds: [] });
  });
});
