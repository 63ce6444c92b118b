// The runtime with its channel stood in by hand: what the unread list fetched on a connection
// brings into the held list, and an open list page across a restart of the runtime.
import { act, cleanup, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installViewport, removeViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { fetchNotification, fetchNotifications, fetchUnreadNotifications } from '../api/notificationsApi';
import type { NotificationItem } from '../api/notificationTypes';
import { item, renderPages, resetStores, settle } from '../pages/__tests__/pageHarness';
import type { NotificationSocketHandlers } from '../runtime/notificationSocket';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { useNotificationListStore } from '../stores/useNotificationListStore';

vi.mock('../api/notificationsApi', () => import('./notificationsApiFake'));

// The channel: the handlers of the running start, which the test calls as the service would.
const channel = vi.hoisted(() => ({ handlers: null as NotificationSocketHandlers | null }));
vi.mock('../runtime/notificationSocket', () => ({
  getNotificationSocket: () => ({
    start: (handlers: NotificationSocketHandlers) => {
      channel.handlers ??= handlers;
    },
    stop: () => {
      channel.handlers = null;
    },
    isStarted: () => channel.handlers !== null,
  }),
}));

const LOCAL_READ = '2026-01-01T12:00:00Z';

beforeEach(() => {
  resetStores();
  installViewport(1280);
});

afterEach(() => {
  cleanup();
  notificationRuntime.stop();
  removeViewport();
  vi.clearAllMocks();
  useSessionStore.setState({ token: null, user: null });
});

/** Starts the runtime, connects, and lets the unread list answer with `unread`. */
async function connectWith(unread: NotificationItem[]): Promise<void> {
  vi.mocked(fetchUnreadNotifications).mockResolvedValue({ items: unread, total: unread.length });
  await notificationRuntime.start();
  channel.handlers?.onConnect?.();
  await settle();
}

const held = (items: NotificationItem[], unconfirmedReadIds: string[] = []) =>
  useNotificationListStore.setState({ items, total: items.length, initialLoading: false, unconfirmedReadIds });
const shown = () => useNotificationListStore.getState().items.map((entry) => [entry.id, entry.readAt]);

describe('the unread list of a connection', () => {
  it.each([
    ['read here, its read in flight or confirmed after the list was asked: stays read', [], LOCAL_READ],
    ['read here, but the service refused the read: unread as the service says', ['a'], null],
  ])('a held row %s', async (_name, refused, readAt) => {
    held([item('a', { readAt: LOCAL_READ }), item('b')], refused);
    await connectWith([item('a', { title: 'Fresher title' }), item('b')]);
    expect(shown()).toEqual([['a', readAt], ['b', null]]);
    expect(useNotificationListStore.getState().items[0].title).toBe('Fresher title');
  });

  it.each([
    ['newer as an instant, older as text', '2026-01-01T05:00:00Z', true],
    ['older as an instant, newer as text', '2026-01-01T11:00:00+10:00', false],
  ])('an unread notification %s is put on top only when it is newer', async (_name, createdAt, added) => {
    // 10:00 at +08:00 is 02:00 UTC.
    held([item('held', { createdAt: '2026-01-01T10:00:00+08:00' })]);
    await connectWith([item('missed', { createdAt })]);
    expect(shown().map(([id]) => id)).toEqual(added ? ['missed', 'held'] : ['held']);
  });
});

describe('an open list page', () => {
  it('keeps receiving new notifications after the runtime restarts', async () => {
    vi.mocked(fetchNotifications).mockResolvedValue({ items: [item('first')], total: 1 });
    vi.mocked(fetchNotification).mockImplementation(async (id) => item(id, { createdAt: '2026-01-02T00:00:00Z' }));
    await notificationRuntime.start();
    renderPages('/app/notifications');
    await waitFor(() => expect(shown().map(([id]) => id)).toEqual(['first']));

    // A new token restarts the runtime; the stop removes every subscriber.
    notificationRuntime.stop();
    act(() => useSessionStore.setState({ token: 'token-2' }));
    await act(() => notificationRuntime.start());
    await act(async () => channel.handlers?.onCreated?.({ notificationId: 'live', title: 'Live', body: '', createdAt: '' }));
    await waitFor(() => expect(shown().map(([id]) => id)).toEqual(['live', 'first']));
  });
});
