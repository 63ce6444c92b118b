// The notification list page as a user meets it on the desktop and on a phone.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import {
  deleteNotification,
  fetchNotification,
  fetchNotifications,
  fetchUnreadCount,
  markAllNotificationsRead,
  markNotificationRead,
} from '../../api/notificationsApi';
import { useNotificationListStore } from '../../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../../stores/useNotificationUnreadStore';
import { deferred } from '../../../foundation/__tests__/deferred';
import { pushLive, subscribers } from '../../__tests__/notificationRuntimeFake';
import { item, renderPages, resetStores, settle } from './pageHarness';

vi.mock('../../api/notificationsApi', () => import('../../__tests__/notificationsApiFake'));
vi.mock('../../runtime/notificationRuntime', () => import('../../__tests__/notificationRuntimeFake'));
vi.mock('../../../monitoring/api/monitorsApi', () => ({ fetchFeedItem: vi.fn(() => new Promise(() => undefined)) }));

// Three notifications of one development, one of another monitor without a development, a
// monitor-wide update.
const FIXTURE = [
  item('d1-a', { developmentId: 'd1', createdAt: '2026-01-01T09:00:00Z', readAt: '2026-01-01T09:30:00Z' }),
  item('d1-b', { developmentId: 'd1', createdAt: '2026-01-01T11:00:00Z', developmentEvent: 'updated' }),
  item('solo', { monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T10:00:00Z' }),
  item('d1-c', { developmentId: 'd1', createdAt: '2026-01-01T08:00:00Z', readAt: '2026-01-01T09:30:00Z' }),
  item('wide', { notificationKind: 'monitor_update', monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T07:00:00Z', readAt: '2026-01-01T07:30:00Z' }),
];

const rows = () => Array.from(document.querySelectorAll<HTMLElement>('[data-notification-id]'));
const rowIds = () => rows().map((row) => row.dataset.notificationId);
const row = (id: string) => document.querySelector<HTMLElement>(`[data-notification-id="${id}"]`)!;
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
/** The list with its filters, which holds the keyboard when no row can. */
const theList = () => screen.getByRole('tab', { name: 'Unread' }).closest<HTMLElement>('[tabindex="-1"]');

beforeEach(() => {
  resetStores();
  installViewport(1280);
  vi.mocked(fetchNotifications).mockResolvedValue({ items: FIXTURE, total: FIXTURE.length });
  vi.mocked(fetchNotification).mockImplementation(async (id) => FIXTURE.find((entry) => entry.id === id) ?? item(id));
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
  subscribers.clear();
});

describe('threads, groups and filters', () => {
  it('folds a development into one row per thread, grouped by monitor', async () => {
    renderPages('/app/notifications');
    await waitFor(() => expect(rowIds()).toEqual(['d1-b', 'solo', 'wide']));
    expect(row('d1-b')).toHaveTextContent('3 updates');
    expect(row('d1-b').querySelector('[role="img"]')).not.toBeNull();
    const batteries = screen.getByRole('region', { name: 'Batteries' });
    expect(within(batteries).getByRole('heading')).toHaveTextContent('Batteries1 unread');
    expect(within(screen.getByRole('region', { name: 'Shipping' })).getAllByRole('button').map((b) => b.dataset.notificationId)).toEqual(['solo', 'wide']);
    // The monitor-wide update carries no event chip.
    expect(row('wide')).not.toHaveTextContent('New developments');
    expect(row('solo')).toHaveTextContent('New developments');
    expect(screen.getByTestId('notifications-counts')).toHaveTextContent(/^2 unread$/);
  });

  it.each([
    ['New developments', ['solo', 'd1-a']],
    ['Updates', ['d1-b']],
    ['All types', ['d1-b', 'solo', 'wide']],
  ])('the type chip %s shows %j', async (chip, ids) => {
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    press('Grouped by topic');
    press(chip);
    expect(rowIds()).toEqual(ids);
  });

  it('keeps the selected thread under the unread filter until another is selected', async () => {
    const location = renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    fireEvent.click(screen.getByRole('tab', { name: 'Unread' }));
    expect(rowIds()).toEqual(['d1-b', 'solo']);

    fireEvent.click(row('d1-b'));
    expect(location.current).toBe('/app/notifications?n=d1-b');
    expect(rowIds()).toEqual(['d1-b', 'solo']);
    expect(row('d1-b')).toHaveAttribute('aria-current', 'true');
    expect(row('d1-b').querySelector('[role="img"]')).toBeNull();

    fireEvent.click(row('solo'));
    await waitFor(() => expect(rowIds()).toEqual(['solo']));
  });

  it('shows the filter text when nothing passes and the empty text with nothing held', async () => {
    vi.mocked(fetchNotifications).mockResolvedValueOnce({ items: [FIXTURE[0]], total: 1 });
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(1));
    fireEvent.click(screen.getByRole('tab', { name: 'Unread' }));
    expect(screen.getByText('Nothing in this filter')).toBeInTheDocument();
    cleanup();
    useNotificationListStore.getState().reset();
    vi.mocked(fetchNotifications).mockResolvedValueOnce({ items: [], total: 0 });
    renderPages('/app/notifications');
    expect(await screen.findByText('No notifications yet')).toBeInTheDocument();
  });

  it('keeps a failure in sight when the filters hide every held row', async () => {
    vi.mocked(fetchNotifications).mockResolvedValueOnce({ items: [FIXTURE[0]], total: 1 });
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(1));
    cleanup();
    vi.mocked(fetchNotifications).mockRejectedValueOnce(new Error('Network down'));
    renderPages('/app/notifications');
    expect(await screen.findByText('Network down')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: 'Unread' }));
    expect(screen.getByText('Nothing in this filter')).toBeInTheDocument();
    expect(screen.getByText('Network down')).toBeInTheDocument();
  });
});

describe('loading', () => {
  it('keeps the newer of two reloads answered in reverse order', async () => {
    const first = deferred<{ items: typeof FIXTURE; total: number }>();
    const second = deferred<{ items: typeof FIXTURE; total: number }>();
    vi.mocked(fetchNotifications).mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { loadNotificationList } = await import('../notificationListLoad');
    const a = loadNotificationList('initial');
    const b = loadNotificationList('refresh');
    second.resolve({ items: [item('new')], total: 1 });
    await b;
    first.resolve({ items: [item('old')], total: 1 });
    await a;
    const list = useNotificationListStore.getState();
    expect(list.items.map((entry) => entry.id)).toEqual(['new']);
    expect([list.initialLoading, list.refreshing, list.error]).toEqual([false, false, null]);
  });

  it('shows a failure with a retry when nothing is held, else above the held list', async () => {
    vi.mocked(fetchNotifications).mockRejectedValueOnce(new ApiError('Service unavailable', 503));
    renderPages('/app/notifications');
    expect(await screen.findByText('Service unavailable')).toBeInTheDocument();
    press('Retry');
    await waitFor(() => expect(rows()).toHaveLength(3));

    vi.mocked(fetchNotifications).mockRejectedValueOnce(new Error('Network down'));
    cleanup();
    renderPages('/app/notifications');
    expect(await screen.findByText('Network down')).toBeInTheDocument();
    expect(rows()).toHaveLength(3);
  });

  it('shows the service total beside the held count on the desktop', async () => {
    vi.mocked(fetchNotifications).mockResolvedValue({ items: FIXTURE, total: 120 });
    renderPages('/app/notifications');
    await waitFor(() => expect(screen.getByTestId('notifications-counts')).toHaveTextContent('2 unread · 120'));
  });
});

describe('reading', () => {
  it('marks a selected thread read at once and tells the service per notification', async () => {
    useNotificationUnreadStore.setState({ count: 5 });
    vi.mocked(fetchUnreadCount).mockImplementation(() => new Promise(() => undefined));
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    fireEvent.click(row('d1-b'));
    expect(markNotificationRead).toHaveBeenCalledTimes(1);
    expect(markNotificationRead).toHaveBeenCalledWith('d1-b');
    expect(useNotificationUnreadStore.getState().count).toBe(4);
    expect(screen.getByTestId('notifications-counts')).toHaveTextContent(/^1 unread$/);
    // Selecting it again sends nothing more.
    fireEvent.click(row('d1-b'));
    expect(markNotificationRead).toHaveBeenCalledTimes(1);
  });

  it('shows the count after the reads, not one the service gave before them', async () => {
    const early = deferred<number>();
    let serviceUnread = 2;
    vi.mocked(fetchUnreadCount).mockReturnValueOnce(early.promise).mockImplementation(async () => serviceUnread);
    vi.mocked(markNotificationRead).mockImplementation(async () => {
      serviceUnread -= 1;
    });
    useNotificationUnreadStore.setState({ count: 2 });
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    fireEvent.click(row('d1-b'));
    await settle();
    early.resolve(2);
    await settle();
    expect(useNotificationUnreadStore.getState().count).toBe(1);
  });

  it('keeps a refused read mark until the next load, which takes the service value', async () => {
    vi.mocked(markNotificationRead).mockRejectedValueOnce(new ApiError('Forbidden', 403));
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    fireEvent.click(row('solo'));
    await settle();
    expect(row('solo').querySelector('[role="img"]')).toBeNull();
    expect(useNotificationListStore.getState().unconfirmedReadIds).toEqual(['solo']);

    const { loadNotificationList } = await import('../notificationListLoad');
    await act(() => loadNotificationList('refresh'));
    // The open thread is read again now that it shows as unread.
    expect(markNotificationRead).toHaveBeenCalledTimes(2);
    expect(useNotificationListStore.getState().unconfirmedReadIds).toEqual([]);
  });

  it.each([
    ['on the list without a selection', '/app/notifications', 'solo', null],
    ['to the open thread', '/app/notifications?n=d1-b', 'd1-d', 'd1-d'],
  ])('a live notification joins the list %s', async (_, entry, id, markedRead) => {
    renderPages(entry);
    await waitFor(() => expect(rows()).toHaveLength(3));
    vi.mocked(markNotificationRead).mockClear();
    vi.mocked(fetchNotification).mockResolvedValueOnce(item('new', { id, developmentId: id === 'd1-d' ? 'd1' : null, createdAt: '2026-01-01T12:00:00Z' }));
    pushLive(id);
    await waitFor(() => expect(useNotificationListStore.getState().items.some((entry) => entry.id === id && entry.createdAt.startsWith('2026-01-01T12'))).toBe(true));
    expect(vi.mocked(markNotificationRead).mock.calls.map(([called]) => called)).toEqual(markedRead ? [markedRead] : []);
  });

  it('reloads when a live event names no notification', async () => {
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    pushLive('');
    await waitFor(() => expect(fetchNotifications).toHaveBeenCalledTimes(2));
  });

  it('marks every held notification read after the service agreed, offering no second request meanwhile', async () => {
    const marked = deferred<number>();
    vi.mocked(markAllNotificationsRead).mockReturnValueOnce(marked.promise);
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    press('Mark all read');
    // Busy, not disabled: it keeps the keyboard.
    expect(screen.getByRole('button', { name: 'Mark all read' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Mark all read' })).toHaveAttribute('aria-busy', 'true');
    press('Mark all read');
    expect(screen.getByTestId('notifications-counts')).toHaveTextContent(/^2 unread$/);
    await act(async () => marked.resolve(2));
    await waitFor(() => expect(screen.getByTestId('notifications-counts')).toHaveTextContent(/^0 unread$/));
    expect(markAllNotificationsRead).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button', { name: 'Mark all read' })).toBeNull();
  });

  it.each([
    ['answered, the button goes and the list takes the keyboard', () => Promise.resolve(2), 'list'],
    ['refused, the button takes the keyboard back', () => Promise.reject(new ApiError('Too many requests', 429)), 'button'],
  ])('once "Mark all read" is %s', async (_, answer, focused) => {
    const marked = deferred<number>();
    vi.mocked(markAllNotificationsRead).mockReturnValueOnce(marked.promise);
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    const button = screen.getByRole('button', { name: 'Mark all read' });
    button.focus();
    press('Mark all read');
    expect(button).toHaveAttribute('aria-disabled', 'true');
    expect(button).toHaveFocus();

    await act(async () => answer().then(marked.resolve, marked.reject));
    if (focused === 'list') {
      expect(screen.queryByRole('button', { name: 'Mark all read' })).toBeNull();
      expect(theList()).toHaveFocus();
    } else {
      expect(button).not.toHaveAttribute('aria-disabled');
      expect(button).toHaveFocus();
    }
  });

  it('offers "Mark all read" again after it failed', async () => {
    vi.mocked(markAllNotificationsRead).mockRejectedValueOnce(new ApiError('Too many requests', 429));
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    press('Mark all read');
    expect(await screen.findByText('Too many requests')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Mark all read' })).toBeEnabled();
  });
});

describe('the desktop detail pane', () => {
  it('shows the placeholder, not the loading text, once the selection is cleared mid-load', async () => {
    vi.mocked(fetchNotification).mockImplementation(() => new Promise(() => undefined));
    const location = renderPages('/app/notifications?n=solo');
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    act(() => void location.navigate('/app/notifications'));
    expect(screen.queryByText('Loading…')).toBeNull();
    expect(screen.getByText('Select a notification')).toBeInTheDocument();
  });

  it.each([
    // [case, held, start, address after, row focused after (or the list)]
    ['another is held: the first other one is selected', FIXTURE, '/app/notifications?n=d1-b', '/app/notifications?n=d1-a', 'd1-a'],
    ['its row goes: the focus and the selection move to the next row', FIXTURE, '/app/notifications?n=solo', '/app/notifications?n=wide', 'wide'],
    ['the last row goes: the focus and the selection move to the one before', [FIXTURE[1], FIXTURE[2]], '/app/notifications?n=solo', '/app/notifications?n=d1-b', 'd1-b'],
    ['the last one: "n" is cleared', [FIXTURE[2]], '/app/notifications?n=solo', '/app/notifications', 'list'],
  ])('deleting the selected notification when %s', async (_, items, entry, after, focused) => {
    vi.mocked(fetchNotifications).mockResolvedValue({ items, total: items.length });
    const location = renderPages(entry);
    await screen.findByRole('heading', { level: 2, name: entry.endsWith('solo') ? 'Title solo' : 'Title d1-b' });
    press('Delete notification');
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(location.current).toBe(after));
    expect(deleteNotification).toHaveBeenCalledTimes(1);
    expect(rowIds()).not.toContain(entry.split('=')[1]);
    if (after === '/app/notifications') expect(screen.getByText('Select a notification')).toBeInTheDocument();
    // The pane shows the notification the keyboard is on.
    else expect(await screen.findByRole('heading', { level: 2, name: `Title ${after.split('=')[1]}` })).toBeInTheDocument();
    // Never the page body, nor the Delete of the card that shows next.
    if (focused === 'list') expect(theList()).toHaveFocus();
    else expect(row(focused)).toHaveFocus();
  });

  it('keeps the notification when the deletion fails and says so', async () => {
    vi.mocked(deleteNotification).mockRejectedValueOnce(new Error('socket closed'));
    const location = renderPages('/app/notifications?n=solo');
    await screen.findByRole('heading', { level: 2, name: 'Title solo' });
    press('Delete notification');
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    expect(await screen.findByText('Failed to delete notification')).toBeInTheDocument();
    expect(location.current).toBe('/app/notifications?n=solo');
    expect(rowIds()).toContain('solo');
  });
});

describe('on a phone', () => {
  beforeEach(() => installViewport(390));

  it('opens a row on its own page and marks the thread read', async () => {
    const location = renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(screen.getByRole('button', { name: 'Group' })).toBeInTheDocument();
    fireEvent.click(row('solo'));
    await waitFor(() => expect(location.current).toBe('/app/notifications/solo'));
    expect(markNotificationRead).toHaveBeenCalledWith('solo');
  });

  it('offers two type chips, the active one going back to every type', async () => {
    renderPages('/app/notifications');
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(screen.queryByRole('button', { name: 'All types' })).toBeNull();
    press('Group');
    press('Updates');
    expect(rowIds()).toEqual(['d1-b']);
    press('Updates');
    expect(rowIds()).toEqual(['d1-b', 'solo', 'wide']);
    expect(screen.getByRole('button', { name: 'Timeline' })).toBeInTheDocument();
  });

  it('drops a deleted notification from the list at once', async () => {
    useNotificationListStore.getState().setItems(FIXTURE, FIXTURE.length);
    useNotificationListStore.getState().setInitialLoading(false);
    vi.mocked(fetchNotifications).mockImplementation(() => new Promise(() => undefined));
    const location = renderPages('/app/notifications/solo');
    await screen.findByRole('heading', { level: 2, name: 'Title solo' });
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'More' })).getByRole('button', { name: 'Delete notification' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Delete notification' })).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(location.current).toBe('/app/notifications'));
    // The list's reload has not answered; the row is gone all the same.
    expect(rowIds()).toEqual(['d1-b', 'wide']);
    expect(document.activeElement).toContainElement(screen.getByRole('button', { name: 'Group' }));
  });

  it.each([
    ['unread: marked read on opening', 'solo', ['solo']],
    ['already read: nothing sent', 'd1-a', []],
  ])('the detail page of a notification %s', async (_, id, sent) => {
    renderPages(`/app/notifications/${id}`);
    await screen.findByRole('heading', { level: 2, name: `Title ${id}` });
    expect(vi.mocked(markNotificationRead).mock.calls.map(([called]) => called)).toEqual(sent);
    expect(screen.queryByRole('button', { name: 'Mark read' })).toBeNull();
  });

  it('shows a failed load with a way back', async () => {
    vi.mocked(fetchNotification).mockRejectedValueOnce(new ApiError('Notification not found', 404));
    renderPages('/app/notifications/zz');
    expect(await screen.findByText('Notification not found')).toBeInTheDocument();
    expect(screen.getAllByRole('link', { name: 'Back to notifications' })).toHaveLength(2);
  });
});
