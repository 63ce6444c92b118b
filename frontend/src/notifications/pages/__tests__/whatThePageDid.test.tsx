// What the user did on the notification pages stays done: an older answer never undoes it, a
// notification asked for by its id shows or shows as gone, and a deletion that is out belongs to
// the notification, whichever visit asked.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../../foundation/__tests__/deferred';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import { useToastStore } from '../../../foundation/ui/toastStore';
import {
  deleteNotification,
  fetchNotification,
  fetchNotifications,
  fetchUnreadCount,
  markAllNotificationsRead,
  markNotificationRead,
} from '../../api/notificationsApi';
import type { NotificationItem, NotificationPage } from '../../api/notificationTypes';
import { useNotificationListStore } from '../../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../../stores/useNotificationUnreadStore';
import { pushLive, subscribers } from '../../__tests__/notificationRuntimeFake';
import { item, renderPages, resetStores, settle } from './pageHarness';

vi.mock('../../api/notificationsApi', () => import('../../__tests__/notificationsApiFake'));
vi.mock('../../runtime/notificationRuntime', () => import('../../__tests__/notificationRuntimeFake'));
vi.mock('../../../monitoring/api/monitorsApi', () => ({ fetchFeedItem: vi.fn(() => new Promise(() => undefined)) }));

// Three threads in the list's order d1-b, solo, wide.
const FIXTURE = [
  item('d1-b', { developmentId: 'd1', createdAt: '2026-01-01T11:00:00Z' }),
  item('solo', { monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T10:00:00Z' }),
  item('wide', { monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T07:00:00Z', readAt: '2026-01-01T07:30:00Z' }),
];
const NEWCOMER = item('new', { monitorId: 'm3', monitorTitle: 'Ports', createdAt: '2026-01-01T12:00:00Z' });

const row = (id: string) => document.querySelector<HTMLElement>(`[data-notification-id="${id}"]`);
const rowIds = () => Array.from(document.querySelectorAll<HTMLElement>('[data-notification-id]')).map((el) => el.dataset.notificationId);
const counts = () => screen.getByTestId('notifications-counts');
const cardTitle = (id: string) => screen.findByRole('heading', { level: 2, name: `Title ${id}` });
const known = (id: string) => FIXTURE.find((entry) => entry.id === id);

/** Presses Delete on the card shown and confirms. */
function deleteShown(width: number) {
  if (width >= 768) {
    fireEvent.click(screen.getByRole('button', { name: 'Delete notification' }));
  } else {
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'More' })).getByRole('button', { name: 'Delete notification' }));
  }
  fireEvent.click(within(screen.getByRole('dialog', { name: 'Delete notification' })).getByRole('button', { name: 'Delete' }));
}

/** The Delete of the card shown, busy (it reads "Loading…"), or a phone's More actions that leads to it. */
const busyDelete = (width: number) => screen.getByRole('button', { name: width >= 768 ? 'Loading…' : 'More actions' });

beforeEach(() => {
  resetStores();
  useToastStore.setState({ visible: false, message: '' });
  vi.mocked(fetchNotifications).mockResolvedValue({ items: FIXTURE, total: 12 });
  vi.mocked(fetchNotification).mockImplementation(async (id) => known(id) ?? item(id));
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
  subscribers.clear();
});

describe('an answer older than what the page did meanwhile', () => {
  interface OlderCase {
    /** Done while the list's load is out. */
    meanwhile(): Promise<void>;
    /** The load's answer, as the service produced it before that. */
    answer: NotificationPage;
    rows: string[];
    total: number;
  }
  const CASES: Array<[string, OlderCase]> = [
    ['a notification pushed during the load stays first and counts', {
      async meanwhile() {
        vi.mocked(fetchNotification).mockResolvedValueOnce(NEWCOMER);
        pushLive('new');
        await waitFor(() => expect(rowIds()[0]).toBe('new'));
      },
      answer: { items: FIXTURE, total: 12 },
      rows: ['new', 'd1-b', 'solo', 'wide'],
      total: 13,
    }],
    ['a notification deleted during the load stays away', {
      async meanwhile() {
        fireEvent.click(row('solo')!);
        await cardTitle('solo');
        deleteShown(1280);
        await waitFor(() => expect(row('solo')).toBeNull());
      },
      answer: { items: FIXTURE, total: 12 },
      rows: ['d1-b', 'wide'],
      total: 11,
    }],
  ];

  it.each(CASES)('%s', async (_, older) => {
    installViewport(1280);
    const list = useNotificationListStore.getState();
    list.setItems(FIXTURE, 12);
    list.setInitialLoading(false);
    const load = deferred<NotificationPage>();
    vi.mocked(fetchNotifications).mockReturnValueOnce(load.promise);
    renderPages('/app/notifications');
    await waitFor(() => expect(fetchNotifications).toHaveBeenCalled());
    await older.meanwhile();

    await act(async () => load.resolve(older.answer));
    await settle();
    expect(rowIds()).toEqual(older.rows);
    expect(useNotificationListStore.getState().total).toBe(older.total);
    expect(counts()).toHaveTextContent(` · ${older.total}`);
  });

  it('a pushed notification fetched before its deletion, answered after it, stays away', async () => {
    installViewport(1280);
    renderPages('/app/notifications?n=new');
    const fetched = deferred<NotificationItem>();
    vi.mocked(fetchNotification).mockReturnValueOnce(fetched.promise);
    pushLive('new');
    await cardTitle('new');
    deleteShown(1280);
    await waitFor(() => expect(deleteNotification).toHaveBeenCalledWith('new'));
    await settle();

    await act(async () => fetched.resolve(NEWCOMER));
    await settle();
    expect(rowIds()).not.toContain('new');
    expect(useNotificationListStore.getState().items.map((entry) => entry.id)).not.toContain('new');
  });
});

describe('"Mark all read" and an unread count read before it', () => {
  it('keeps the badge with the header when that count answers after it and the refreshes since fail', async () => {
    installViewport(1280);
    renderPages('/app/notifications');
    await waitFor(() => expect(counts()).toHaveTextContent(/^2 unread/));
    // A refresh of the badge out before the press, which the service answers with the count it
    // held then; every refresh after it fails.
    const older = deferred<number>();
    vi.mocked(fetchUnreadCount).mockReturnValueOnce(older.promise).mockRejectedValue(new ApiError('Unavailable', 503));
    void useNotificationUnreadStore.getState().refresh();
    // The list's reload after the press stays out, so the header shows what the press did.
    vi.mocked(fetchNotifications).mockReturnValue(new Promise(() => undefined));

    fireEvent.click(screen.getByRole('button', { name: 'Mark all read' }));
    await waitFor(() => expect(counts()).toHaveTextContent(/^0 unread/));
    await act(async () => older.resolve(3));
    await settle();
    expect(counts()).toHaveTextContent(/^0 unread/);
    expect(useNotificationUnreadStore.getState().count).toBe(0);
  });
});

describe('a notification opened again after its deletion', () => {
  // Deleted here; then opened from its alert or a toast, which lead to its own address.
  it.each([
    ['the desktop pane shows its placeholder', 1280, '/app/notifications?n=solo', () => screen.getByText('Select a notification')],
    ['a phone shows its failed load', 390, '/app/notifications/solo', () => screen.getByText('Notification not found')],
  ])('%s, and no other takes its place', async (_, width, after, gone) => {
    installViewport(width);
    const location = renderPages(width >= 768 ? '/app/notifications?n=solo' : '/app/notifications/solo');
    await cardTitle('solo');
    deleteShown(width);
    await waitFor(() => expect(useNotificationListStore.getState().removedIds).toEqual(['solo']));
    await waitFor(() => expect(location.current).not.toBe(after));
    vi.mocked(fetchNotification).mockRejectedValue(new ApiError('Notification not found', 404));

    act(() => void location.navigate('/app/notifications/solo'));
    await waitFor(() => expect(gone()).toBeInTheDocument());
    await settle();
    expect(location.current).toBe(after);
    expect(screen.queryByRole('heading', { level: 2, name: /^Title / })).toBeNull();
  });
});

describe('a deletion that is out when the user comes back to its notification', () => {
  it.each([
    ['the desktop pane', 1280, '/app/notifications?n=solo'],
    ['a phone\'s page', 390, '/app/notifications/solo'],
  ])('keeps its Delete busy on %s, and sends no second one', async (_, width, entry) => {
    installViewport(width);
    const held = deferred<void>();
    vi.mocked(deleteNotification).mockReturnValueOnce(held.promise);
    const location = renderPages(entry);
    await cardTitle('solo');
    deleteShown(width);
    await waitFor(() => expect(deleteNotification).toHaveBeenCalledTimes(1));
    act(() => void location.navigate('/app/home'));
    act(() => void location.navigate(-1));
    await cardTitle('solo');

    const control = busyDelete(width);
    expect(control).toHaveAttribute('aria-busy', 'true');
    fireEvent.click(control);
    expect(screen.queryByRole('dialog')).toBeNull();
    // Its row takes no clicks meanwhile.
    if (width >= 768) expect(row('solo')).toBeDisabled();

    await act(async () => held.resolve());
    await settle();
    expect(deleteNotification).toHaveBeenCalledTimes(1);
    expect(useNotificationListStore.getState().deletingIds).toEqual([]);
  });

  it('takes a 404 for a notification that has left the list meanwhile as no failure', async () => {
    installViewport(1280);
    const held = deferred<void>();
    vi.mocked(deleteNotification).mockReturnValueOnce(held.promise);
    renderPages('/app/notifications?n=solo');
    await cardTitle('solo');
    deleteShown(1280);
    await waitFor(() => expect(deleteNotification).toHaveBeenCalled());
    // Another view's deletion of it answered first.
    act(() => useNotificationListStore.getState().removeItem('solo'));

    await act(async () => held.reject(new ApiError('Notification not found', 404)));
    await settle();
    expect(screen.queryByText('Notification not found')).toBeNull();
    expect(useNotificationListStore.getState().error).toBeNull();
    expect(useToastStore.getState().visible).toBe(false);
  });
});

describe('a refused deletion', () => {
  it.each([
    ['on the desktop, the user gone Home', 1280, '/app/notifications?n=solo', '/app/home', true],
    ['on the desktop, the user on another notification', 1280, '/app/notifications?n=solo', '/app/notifications?n=d1-b', true],
    ['on a phone\'s page, the user gone Home', 390, '/app/notifications/solo', '/app/home', true],
    ['on the desktop, the user still there', 1280, '/app/notifications?n=solo', null, false],
    ['on a phone\'s page, the user still there', 390, '/app/notifications/solo', null, false],
  ])('%s: told as a toast naming it only once the user moved on', async (_, width, entry, to, toast) => {
    installViewport(width);
    useNotificationListStore.getState().setItems(FIXTURE, 12);
    useNotificationListStore.getState().setInitialLoading(false);
    const held = deferred<void>();
    vi.mocked(deleteNotification).mockReturnValueOnce(held.promise);
    const location = renderPages(entry);
    await cardTitle('solo');
    deleteShown(width);
    await waitFor(() => expect(deleteNotification).toHaveBeenCalled());
    if (to) act(() => void location.navigate(to));

    await act(async () => held.reject(new ApiError('Locked', 423)));
    await settle();
    expect(useToastStore.getState()).toMatchObject(
      toast ? { visible: true, type: 'error', message: 'Failed to delete notification · Title solo: Locked' } : { visible: false },
    );
    if (!toast) expect(screen.getByText('Locked')).toBeInTheDocument();
    expect(location.current).toBe(to ?? entry);
    expect(useNotificationListStore.getState().items.map((entry) => entry.id)).toContain('solo');
  });
});

describe('a refused "Mark all read" or "Mark read", the user gone Home', () => {
  it.each([
    ['"Mark all read"', '/app/notifications', 'Mark all read', markAllNotificationsRead, 'Operation failed · Mark all read: Locked'],
    ['"Mark read"', '/app/notifications?n=x1', 'Mark read', markNotificationRead, 'Failed to mark as read · Title x1: Locked'],
  ])('%s is told as a toast', async (_, entry, button, call, message) => {
    installViewport(1280);
    const held = deferred<never>();
    vi.mocked(call).mockReturnValueOnce(held.promise);
    const location = renderPages(entry);
    if (entry.includes('x1')) await cardTitle('x1');
    else await waitFor(() => expect(rowIds()).toHaveLength(3));
    fireEvent.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(call).toHaveBeenCalled());
    act(() => void location.navigate('/app/home'));

    await act(async () => held.reject(new ApiError('Locked', 423)));
    await settle();
    expect(useToastStore.getState()).toMatchObject({ visible: true, type: 'error', message });
    expect(location.current).toBe('/app/home');
  });
});

describe('a thread picked under the unread filter on the desktop', () => {
  it('keeps its row, the same element with the keyboard on it, while it is read and selected', async () => {
    installViewport(1280);
    const location = renderPages('/app/notifications');
    await waitFor(() => expect(rowIds()).toEqual(['d1-b', 'solo', 'wide']));
    fireEvent.click(screen.getByRole('tab', { name: 'Unread' }));
    const picked = row('solo')!;
    const seen = new Set<HTMLElement | null>();
    // Every drawing in between, not only the last.
    const watch = new MutationObserver(() => seen.add(row('solo')));
    watch.observe(document.body, { childList: true, subtree: true });
    picked.focus();

    fireEvent.click(picked);
    await waitFor(() => expect(location.current).toBe('/app/notifications?n=solo'));
    await settle();
    watch.disconnect();
    expect([...seen].every((shown) => shown === picked)).toBe(true);
    expect(row('solo')).toBe(picked);
    expect(picked).toHaveFocus();
    expect(picked).toHaveAttribute('aria-current', 'true');
  });
});
