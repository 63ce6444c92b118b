// The notification list store's totals, and its reset when the session ends.
import { beforeEach, expect, it } from 'vitest';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import '../notificationsFeature';
import { selectedIdFromQuery, useNotificationListStore } from '../stores/useNotificationListStore';
import { notificationItem } from './notificationFixture';

const item = notificationItem;

const list = () => useNotificationListStore.getState();

beforeEach(() => {
  list().reset();
  list().setItems([item('a'), item('b')], 5);
});

it.each([
  ['upsert of a new id puts it first and counts it', () => list().upsertItem(item('c')), ['c', 'a', 'b'], 6],
  ['upsert of a held id merges in place', () => list().upsertItem(item('b', { title: 'B2' })), ['a', 'b'], 5],
  ['upsert of a deleted id (an answer asked before the deletion) is not taken back', () => {
    list().removeItem('b');
    list().upsertItem(item('b'));
  }, ['a'], 4],
  ['remove of a held id', () => list().removeItem('a'), ['b'], 4],
  ['remove of an id not loaded still counts it off', () => list().removeItem('zz'), ['a', 'b'], 4],
  ['setItems without a total keeps it', () => list().setItems([item('x')]), ['x'], 5],
  ['patch of an unknown id does nothing', () => list().patchItem('zz', { title: 'Z' }), ['a', 'b'], 5],
])('%s', (_name, act, ids, total) => {
  act();
  expect(list().items.map((held) => held.id)).toEqual(ids);
  expect(list().total).toBe(total);
});

it('keeps the merged fields and the total at 0 when nothing is left', () => {
  list().upsertItem(item('b', { title: 'B2' }));
  expect(list().items[1].title).toBe('B2');
  list().setItems([], 0);
  list().removeItem('a');
  expect(list().total).toBe(0);
});

it('clears the selection only when the removed item was selected', () => {
  list().setSelectedId('b');
  list().removeItem('a');
  expect(list().selectedId).toBe('b');
  list().removeItem('b');
  expect(list().selectedId).toBeNull();
});

it('is back at its start when the session ends', async () => {
  list().setSelectedId('a');
  list().setError('boom');
  list().setInitialLoading(false);
  useSessionStore.setState({ token: 't' });
  await useSessionStore.getState().clear();
  expect(list()).toMatchObject({ items: [], total: 0, selectedId: null, error: null, initialLoading: true, refreshing: false });
});

it.each([
  ['  ', null],
  [' abc ', 'abc'],
  [null, null],
])('the query value %j selects %j', (value, expected) => {
  expect(selectedIdFromQuery(value)).toBe(expected);
});
