// Every notification call answered in a wrong shape fails with an ApiError (or leaves out the bad
// list items), never with a TypeError; the texts a view always reads are texts.
import { describe, expect, it } from 'vitest';
import { outcomeOf, RECORD, shapeTable, answerEveryCall, WRONG_SHAPES } from '../../foundation/api/__tests__/wrongShapes';
import * as api from '../api/notificationsApi';

const answer = answerEveryCall();

describe('wrong shapes', () => {
  it.each(
    shapeTable({
      fetchNotifications: [() => api.fetchNotifications(1, 50), RECORD],
      fetchUnreadNotifications: [() => api.fetchUnreadNotifications(), RECORD],
      fetchNotification: [() => api.fetchNotification('n1'), RECORD],
      fetchUnreadCount: [() => api.fetchUnreadCount(), RECORD],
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
