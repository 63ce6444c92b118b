// Every notification call answered in a wrong shape fails with an ApiError (or leaves out the bad
// list items), never with a TypeError; the sparsest answers resolve to their defaults; the texts a
// view always reads are texts.
import { describe, expect, it } from 'vitest';
import { EMPTY_BODY, looseRecord, outcomeOf, shapeTable, answerEveryCall, WRONG_SHAPES } from '../../foundation/api/__tests__/wrongShapes';
import * as api from '../api/notificationsApi';

/** A notification of an id alone, as the views read it. */
const BARE = { id: 'n1', alertId: '', title: '', body: '', monitorId: '', monitorTitle: '', notificationKind: '', developmentEvent: '', createdAt: '', readAt: null };

const answer = answerEveryCall();

describe('wrong shapes', () => {
  it.each(
    shapeTable({
      fetchNotifications: [() => api.fetchNotifications(1, 50), looseRecord({ unexpected: true, items: [], total: 0 })],
      fetchUnreadNotifications: [() => api.fetchUnreadNotifications(), looseRecord({ unexpected: true, items: [], total: 0 })],
      fetchNotification: [() => api.fetchNotification('n1'), looseRecord({ unexpected: true, ...BARE })],
      fetchUnreadCount: [() => api.fetchUnreadCount(), looseRecord(0)],
      // The marks are made whatever the answer says; only a number of them is read.
      markAllNotificationsRead: [() => api.markAllNotificationsRead(), { null: 0, 'an object': 0, 'a text': 0, 'a list with nulls': 0, 'records without ids': 0 }],
    }),
  )('%s answered with %s', async (_name, shape, call, expected) => {
    answer.data = WRONG_SHAPES[shape];
    expect(await outcomeOf(call)).toEqual(expected);
  });

  it('a page keeps its sound notifications, with texts for missing ones and null for no read mark', async () => {
    answer.data = { items: [null, { title: 'no id' }, { id: 'n1', title: null, urgencyScore: 'high', readAt: undefined }, { id: 'n2', body: 5 }], total: 'many' };
    const { items, total } = await api.fetchNotifications();
    expect(total).toBe(1);
    expect(items).toEqual([
      expect.objectContaining({ id: 'n1', title: '', body: '', monitorTitle: '', alertId: '', monitorId: '', createdAt: '', readAt: null, urgencyScore: undefined }),
    ]);
  });
});

describe('the sparsest answers the records allow', () => {
  it.each<[string, () => Promise<unknown>, unknown, unknown]>([
    ['fetchNotifications (no total: the items counted)', () => api.fetchNotifications(1, 50), { items: [{ id: 'n1' }] }, { items: [BARE], total: 1 }],
    ['fetchUnreadNotifications (no items)', () => api.fetchUnreadNotifications(), {}, { items: [], total: 0 }],
    ['fetchNotification (the id asked for)', () => api.fetchNotification('n1'), {}, BARE],
    ['fetchUnreadCount', () => api.fetchUnreadCount(), {}, 0],
    ['markNotificationRead', () => api.markNotificationRead('n1'), EMPTY_BODY, undefined],
    ['markAllNotificationsRead', () => api.markAllNotificationsRead(), EMPTY_BODY, 0],
    ['deleteNotification', () => api.deleteNotification('n1'), EMPTY_BODY, undefined],
  ])('%s', async (_name, call, sparsest, expected) => {
    answer.data = sparsest;
    await expect(call()).resolves.toStrictEqual(expected);
  });
});
