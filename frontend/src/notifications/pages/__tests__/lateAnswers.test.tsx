// Answers that come after the user left the notification pages or moved on to another
// notification: the shared stores may take them, but the address, the keyboard and what the
// page shows stay where the user is.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../../foundation/__tests__/deferred';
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
import type { NotificationItem } from '../../api/notificationTypes';
import { normalizeSessionUser } from '../../../foundation/session/authSession';
import { useSessionStore } from '../../../foundation/session/useSessionStore';
import { useNotificationListStore } from '../../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../../stores/useNotificationUnreadStore';
import { endSessionScopes } from '../../utils/sessionScope';
import { item, renderPages, resetStores, settle } from './pageHarness';

vi.mock('../../api/notificationsApi', () => import('../../__tests__/notificationsApiFake'));
vi.mock('../../runtime/notificationRuntime', () => ({
  notificationRuntime: { subscribe: () => () => undefined, watchStarts: () => () => undefined, generation: () => 1 },
}));
vi.mock('../../../monitoring/api/monitorsApi', () => ({ fetchFeedItem: vi.fn(() => new Promise(() => undefined)) }));

// Three threads in the list's order d1-b, solo, wide; "x1" and "x2" are held by no list.
const FIXTURE = [
  item('d1-b', { developmentId: 'd1', createdAt: '2026-01-01T11:00:00Z' }),
  item('solo', { monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T10:00:00Z' }),
  item('wide', { monitorId: 'm2', monitorTitle: 'Shipping', createdAt: '2026-01-01T07:00:00Z', readAt: '2026-01-01T07:30:00Z' }),
];

const row = (id: string) => document.querySelector<HTMLElement>(`[data-notification-id="${id}"]`)!;
const rowIds = () => Array.from(document.querySelectorAll<HTMLElement>('[data-notification-id]')).map((el) => el.dataset.notificationId);
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const heldIds = () => useNotificationListStore.getState().items.map((entry) => entry.id);
const cardTitle = (id: string) => screen.findByRole('heading', { level: 2, name: `Title ${id}` });
/** The list with its filters, which holds the keyboard when no row can. */
const theList = () => screen.getByRole('tab', { name: 'Unread' }).closest<HTMLElement>('[tabindex="-1"]');
const unreadAsked = () => vi.mocked(fetchUnreadCount).mock.calls.length;
/** The deleted notification left the shared list, and the shared count was asked for again. */
const deletedFromStores = (before: number) => {
  expect(heldIds()).toEqual(['d1-b', 'wide']);
  expect(unreadAsked()).toBeGreaterThan(before);
};

function confirmDeletion() {
  fireEvent.click(within(screen.getByRole('dialog', { name: 'Delete notification' })).getByRole('button', { name: 'Delete' }));
}

/** Presses Delete on the card shown, in the desktop pane or in a phone's sheet. */
function askToDelete(width: number) {
  if (width >= 768) {
    press('Delete notification');
    return;
  }
  press('More actions');
  fireEvent.click(within(screen.getByRole('dialog', { name: 'More' })).getByRole('button', { name: 'Delete notification' }));
}

/** Opens the page, then holds the answer of the deletion pressed there; the answer releases it. */
async function deleteHeld(open: () => void, width: number, id: string): Promise<() => void> {
  open();
  const held = deferred<void>();
  vi.mocked(deleteNotification).mockReturnValueOnce(held.promise);
  await cardTitle(id);
  askToDelete(width);
  confirmDeletion();
  await waitFor(() => expect(deleteNotification).toHaveBeenCalledWith(id));
  return () => held.resolve();
}

/** Holds the answer of the next notification fetched, then opens the page; the answer releases it. */
async function loadHeld(open: () => void, id: string): Promise<() => void> {
  const held = deferred<NotificationItem>();
  vi.mocked(fetchNotification).mockReturnValueOnce(held.promise);
  open();
  await waitFor(() => expect(fetchNotification).toHaveBeenCalledWith(id));
  return () => held.resolve(FIXTURE.find((entry) => entry.id === id)!);
}

/** Opens the list and presses "Mark all read" with its answer held; the answer releases it. */
async function markAllHeld(open: () => void): Promise<() => void> {
  open();
  const held = deferred<number>();
  vi.mocked(markAllNotificationsRead).mockReturnValueOnce(held.promise);
  await waitFor(() => expect(rowIds()).toHaveLength(3));
  press('Mark all read');
  return () => held.resolve(2);
}

beforeEach(() => {
  resetStores();
  const list = useNotificationListStore.getState();
  list.setItems(FIXTURE, FIXTURE.length);
  list.setInitialLoading(false);
  vi.mocked(fetchNotifications).mockResolvedValue({ items: FIXTURE, total: FIXTURE.length });
  vi.mocked(fetchNotification).mockImplementation(async (id) => FIXTURE.find((entry) => entry.id === id) ?? item(id));
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
});

interface LateCase {
  width: number;
  entry: string;
  /** Opens the page at `entry` and sends the call whose answer is held; answers what releases it. */
  send(open: () => void): Promise<() => void>;
  /** Where the user goes while it is out. */
  to: string;
  /** What the page shows meanwhile and after the answer. */
  shows?(): Promise<void> | void;
  /** What the answer may still change: the shared stores, the service. Given the unread counts asked for before it. */
  then?(unreadAsked: number): void;
}

const CASES: Array<[string, LateCase]> = [
  ['a deletion on the desktop list, the user gone Home', {
    width: 1280,
    entry: '/app/notifications?n=solo',
    send: (open) => deleteHeld(open, 1280, 'solo'),
    to: '/app/home',
    then: deletedFromStores,
  }],
  ['a deletion on a phone\'s page, the user gone Home', {
    width: 390,
    entry: '/app/notifications/solo',
    send: (open) => deleteHeld(open, 390, 'solo'),
    to: '/app/home',
    then: deletedFromStores,
  }],
  ['a deletion on a phone\'s page, the user on another notification\'s page', {
    width: 390,
    entry: '/app/notifications/solo',
    send: (open) => deleteHeld(open, 390, 'solo'),
    to: '/app/notifications/d1-b',
    shows: async () => void (await cardTitle('d1-b')),
    then: deletedFromStores,
  }],
  ['a phone\'s page still loading, the user gone Home', {
    width: 390,
    entry: '/app/notifications/solo',
    send: (open) => loadHeld(open, 'solo'),
    to: '/app/home',
    // Never shown, so not read.
    then: () => expect(markNotificationRead).not.toHaveBeenCalled(),
  }],
  ['"Mark all read" on the desktop, the user gone Home', {
    width: 1280,
    entry: '/app/notifications',
    send: markAllHeld,
    to: '/app/home',
    then: () => expect(useNotificationListStore.getState().items.every((entry) => entry.readAt)).toBe(true),
  }],
  ['the desktop pane loading one notification, the user picking another', {
    width: 1280,
    entry: '/app/notifications?n=solo',
    send: (open) => loadHeld(open, 'solo'),
    to: '/app/notifications?n=d1-b',
    shows: async () => void (await cardTitle('d1-b')),
  }],
  ['"Mark read" on the desktop pane, the user picking another notification', {
    width: 1280,
    entry: '/app/notifications?n=x1',
    async send(open) {
      open();
      await cardTitle('x1');
      const held = deferred<void>();
      vi.mocked(markNotificationRead).mockReturnValueOnce(held.promise);
      press('Mark read');
      return () => held.resolve();
    },
    to: '/app/notifications?n=x2',
    // The other notification's card is not busy with the first one's request, nor read by its answer.
    shows: async () => {
      await cardTitle('x2');
      expect(screen.getByRole('button', { name: 'Mark read' })).toBeEnabled();
      expect(screen.getByRole('button', { name: 'Delete notification' })).toBeEnabled();
    },
  }],
];

describe('an answer that comes after the user moved on', () => {
  it.each(CASES)('%s moves nothing', async (_, late) => {
    installViewport(late.width);
    let location!: ReturnType<typeof renderPages>;
    const release = await late.send(() => {
      location = renderPages(late.entry);
    });
    act(() => void location.navigate(late.to));
    await waitFor(() => expect(location.current).toBe(late.to));
    await late.shows?.();
    const focused = document.activeElement;
    const before = unreadAsked();

    await act(async () => release());
    await settle();
    expect(location.current).toBe(late.to);
    expect(document.activeElement).toBe(focused);
    await late.shows?.();
    late.then?.(before);
  });

  it.each([
    ['the desktop list', 1280, '/app/notifications?n=solo'],
    ['a phone\'s page', 390, '/app/notifications/solo'],
  ])('the delete question on %s is withdrawn once the user left', async (_, width, entry) => {
    installViewport(width);
    const location = renderPages(entry);
    await cardTitle('solo');
    askToDelete(width);
    expect(screen.getByRole('dialog', { name: 'Delete notification' })).toBeInTheDocument();
    act(() => void location.navigate('/app/home'));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Delete notification' })).toBeNull());
    await settle();
    expect(deleteNotification).not.toHaveBeenCalled();
    expect(location.current).toBe('/app/home');
  });
});

describe('picking another row while a deletion is out', () => {
  it('leaves the picked row selected, focused and shown in the pane', async () => {
    installViewport(1280);
    let location!: ReturnType<typeof renderPages>;
    const release = await deleteHeld(() => {
      location = renderPages('/app/notifications?n=solo');
    }, 1280, 'solo');
    row('d1-b').focus();
    fireEvent.click(row('d1-b'));
    await cardTitle('d1-b');

    await act(async () => release());
    await settle();
    expect(rowIds()).toEqual(['d1-b', 'wide']);
    expect(location.current).toBe('/app/notifications?n=d1-b');
    expect(row('d1-b')).toHaveAttribute('aria-current', 'true');
    expect(row('d1-b')).toHaveFocus();
    expect(screen.getByRole('heading', { level: 2, name: 'Title d1-b' })).toBeInTheDocument();
  });
});

/** Deletes "solo" from `entry` with the answer held, and goes Home; answers the way to release it. */
async function deleteSoloThenGoHome(width: number, entry: string) {
  installViewport(width);
  let location!: ReturnType<typeof renderPages>;
  const release = await deleteHeld(() => {
    location = renderPages(entry);
  }, width, 'solo');
  act(() => void location.navigate('/app/home'));
  await waitFor(() => expect(location.current).toBe('/app/home'));
  return { location, release };
}

/** The page that took a deleted notification off the screen replaced its history entry: Forward still leads Home. */
async function forwardLeadsHome(location: ReturnType<typeof renderPages>) {
  act(() => void location.navigate(1));
  await waitFor(() => expect(location.current).toBe('/app/home'));
}

describe('a deleted notification shown again when the answer comes', () => {
  // Deleted with the answer out; the user goes Home and comes Back to the same notification, and
  // has the keyboard on its card when the answer comes.
  it.each([
    ['the desktop pane: the selection moves to the first other held notification', 1280, '/app/notifications?n=solo', '/app/notifications?n=d1-b'],
    ['a phone\'s page: it returns to the list', 390, '/app/notifications/solo', '/app/notifications'],
  ])('%s', async (_, width, entry, after) => {
    const { location, release } = await deleteSoloThenGoHome(width, entry);
    act(() => void location.navigate(-1));
    await cardTitle('solo');
    screen.getByRole('link', { name: 'Open monitor' }).focus();
    // The service has it no more.
    const left = FIXTURE.filter((entry) => entry.id !== 'solo');
    vi.mocked(fetchNotifications).mockResolvedValue({ items: left, total: left.length });

    await act(async () => release());
    await settle();
    await waitFor(() => expect(location.current).toBe(after));
    expect(screen.queryByRole('heading', { level: 2, name: 'Title solo' })).toBeNull();
    expect(heldIds()).toEqual(['d1-b', 'wide']);
    if (width >= 768) {
      await cardTitle('d1-b');
      expect(row('d1-b')).toHaveAttribute('aria-current', 'true');
    }
    // Never the page body.
    expect(theList()).toHaveFocus();
    expect(deleteNotification).toHaveBeenCalledTimes(1);
    await forwardLeadsHome(location);
  });
});

describe('coming Back to a notification deleted while the user was away', () => {
  // It is asked for by its id again: it shows as gone, and nothing picks another in its place.
  it.each([
    ['the desktop pane shows its placeholder', 1280, '/app/notifications?n=solo', () => screen.getByText('Select a notification')],
    ['a phone\'s page shows its failed load with a way back', 390, '/app/notifications/solo', () => screen.getByText('Notification not found')],
  ])('%s; the address stays', async (_, width, entry, gone) => {
    const { location, release } = await deleteSoloThenGoHome(width, entry);
    await act(async () => release());
    await settle();
    vi.mocked(fetchNotification).mockClear();
    vi.mocked(fetchNotification).mockImplementation(async (id) => {
      if (id === 'solo') throw new ApiError('Notification not found', 404);
      return FIXTURE.find((entry) => entry.id === id) ?? item(id);
    });

    act(() => void location.navigate(-1));
    await waitFor(() => expect(gone()).toBeInTheDocument());
    await settle();
    expect(location.current).toBe(entry);
    expect(screen.queryByRole('heading', { level: 2, name: 'Title solo' })).toBeNull();
    // The desktop knows it is gone and asks nothing.
    if (width >= 768) expect(fetchNotification).not.toHaveBeenCalled();
    await forwardLeadsHome(location);
  });
});

describe('a deletion answered once the keyboard went elsewhere on the page', () => {
  it.each([
    ['a filter tab', () => screen.getByRole('tab', { name: 'Unread' })],
    ['another row', () => row('wide')],
  ])('leaves it on %s; the selection still moves on', async (_, elsewhere) => {
    installViewport(1280);
    let location!: ReturnType<typeof renderPages>;
    const release = await deleteHeld(() => {
      location = renderPages('/app/notifications?n=solo');
    }, 1280, 'solo');
    const there = elsewhere();
    there.focus();

    await act(async () => release());
    await settle();
    expect(there).toHaveFocus();
    // Not the neighbouring row the keyboard would have taken: the first other held notification.
    expect(location.current).toBe('/app/notifications?n=d1-b');
    await cardTitle('d1-b');
  });
});

describe('"Mark all read" answered after a notification joined the list', () => {
  // The newcomer was pushed while the call was out. The service marked it read when it ran after
  // the newcomer existed, not when it ran before: the list is settled from the service, and the
  // header agrees with the shared count either way.
  it.each([
    ['ran before the newcomer existed: it stays unread, and Mark all read is offered again', null, 1],
    ['ran after the newcomer existed: it shows read', '2026-01-01T12:00:01Z', 0],
  ])('the service %s', async (_, newcomerReadAt, unread) => {
    installViewport(1280);
    const release = await markAllHeld(() => renderPages('/app/notifications'));
    const late = item('late', { monitorId: 'm3', createdAt: '2026-01-01T12:00:00Z' });
    act(() => useNotificationListStore.getState().upsertItem(late));
    // What the service holds by the time its answer comes.
    const now = FIXTURE.map((entry) => ({ ...entry, readAt: entry.readAt ?? '2026-01-01T12:00:01Z' }));
    vi.mocked(fetchNotifications).mockResolvedValue({ items: [{ ...late, readAt: newcomerReadAt }, ...now], total: 4 });
    vi.mocked(fetchUnreadCount).mockResolvedValue(unread);

    await act(async () => release());
    await settle();
    const counts = screen.getByTestId('notifications-counts');
    await waitFor(() => expect(counts).toHaveTextContent(new RegExp(`^${unread} unread$`)));
    expect(useNotificationUnreadStore.getState().count).toBe(unread);
    expect(useNotificationListStore.getState().total).toBe(4);
    expect(screen.queryByRole('button', { name: 'Mark all read' }) !== null).toBe(unread > 0);
  });
});

describe.each([
  // The old account signs out while the call is out and another signs in, or (the desktop
  // restore) another account's session is put in place without a sign-out; its list is loaded.
  ['after a sign-out', true],
  ['once another account is put in place', false],
])('an answer that comes %s', (_, signsOut) => {
  const OTHER = [item('o1'), item('o2')];
  function switchAccount(location: ReturnType<typeof renderPages>) {
    act(() => {
      location.navigate('/app/home');
      if (signsOut) {
        endSessionScopes();
        resetStores();
      }
      useSessionStore.setState({ token: 'token-2', user: normalizeSessionUser({ id: 'u2', email: 'other@quorvel.test', username: 'other' }) });
      useNotificationListStore.getState().setItems(OTHER, 7);
    });
  }

  it.each([
    ['"Mark all read" on the desktop list', 1280, '/app/notifications', () => markAllHeld(() => undefined)],
    ['"Mark read" on the desktop pane', 1280, '/app/notifications?n=x1', async () => {
      await cardTitle('x1');
      const held = deferred<void>();
      vi.mocked(markNotificationRead).mockReturnValueOnce(held.promise);
      press('Mark read');
      return () => held.reject(new Error('gone'));
    }],
    ['a deletion on the desktop list', 1280, '/app/notifications?n=solo', () => deleteHeld(() => undefined, 1280, 'solo')],
    ['a deletion on a phone\'s page', 390, '/app/notifications/solo', () => deleteHeld(() => undefined, 390, 'solo')],
  ])('%s leaves the other account\'s list as it is', async (_, width, entry, send) => {
    installViewport(width);
    const location = renderPages(entry);
    const release = await send();
    switchAccount(location);

    await act(async () => release());
    await settle();
    const list = useNotificationListStore.getState();
    expect(list.items).toEqual(OTHER);
    expect(list.total).toBe(7);
    expect(list.error).toBeNull();
    expect(location.current).toBe('/app/home');
  });

  it('a first list load leaves the other account\'s list as it is, and stops loading', async () => {
    installViewport(1280);
    const answer = deferred<{ items: NotificationItem[]; total: number }>();
    vi.mocked(fetchNotifications).mockReturnValueOnce(answer.promise);
    const location = renderPages('/app/notifications');
    await waitFor(() => expect(fetchNotifications).toHaveBeenCalled());
    switchAccount(location);

    await act(async () => answer.resolve({ items: FIXTURE, total: 12 }));
    await settle();
    const list = useNotificationListStore.getState();
    expect(list.items).toEqual(OTHER);
    expect(list.total).toBe(7);
    expect(list.initialLoading).toBe(false);
    expect(list.refreshing).toBe(false);
  });
});

describe('a new token for the same user while a call is out', () => {
  // A password change answered with a new token, or the desktop restore putting a stored token of
  // the same user in place: the same account, so the answer still lands.
  const renewToken = () => act(() => void useSessionStore.setState({ token: 'token-1-renewed' }));

  /** Opens the page with its list load held; the answer brings the fixture with a total of 12. */
  async function listLoadHeld(open: () => void): Promise<() => void> {
    const answer = deferred<{ items: NotificationItem[]; total: number }>();
    vi.mocked(fetchNotifications).mockReturnValueOnce(answer.promise);
    open();
    await waitFor(() => expect(fetchNotifications).toHaveBeenCalled());
    return () => answer.resolve({ items: FIXTURE, total: 12 });
  }
  const loaded = () => {
    expect(rowIds()).toEqual(['d1-b', 'solo', 'wide']);
    expect(useNotificationListStore.getState().total).toBe(12);
  };

  interface RenewCase {
    width: number;
    entry: string;
    /** Nothing held yet: the page's load is its first. */
    empty?: boolean;
    /** Opens the page and sends the call whose answer is held; answers what releases it. */
    send(open: () => void): Promise<() => void>;
    after: string;
    then(): void;
  }

  const RENEW_CASES: Array<[string, RenewCase]> = [
    ['the first list load', { width: 1280, entry: '/app/notifications', empty: true, send: listLoadHeld, after: '/app/notifications', then: loaded }],
    ['a reload of the held list', { width: 1280, entry: '/app/notifications', send: listLoadHeld, after: '/app/notifications', then: loaded }],
    ['a deletion on the desktop list', {
      width: 1280,
      entry: '/app/notifications?n=solo',
      send: (open) => deleteHeld(open, 1280, 'solo'),
      after: '/app/notifications?n=wide',
      then: () => expect(heldIds()).toEqual(['d1-b', 'wide']),
    }],
    ['a deletion on a phone\'s page', {
      width: 390,
      entry: '/app/notifications/solo',
      send: (open) => deleteHeld(open, 390, 'solo'),
      // Back on the list, which holds the keyboard.
      after: '/app/notifications',
      then: () => expect(theList()).toHaveFocus(),
    }],
    ['"Mark all read"', {
      width: 1280,
      entry: '/app/notifications',
      send: markAllHeld,
      after: '/app/notifications',
      then: () => expect(screen.getByTestId('notifications-counts')).toHaveTextContent(/^0 unread$/),
    }],
  ];

  it.each(RENEW_CASES)('%s lands, and the list never stays loading', async (_, renew) => {
    installViewport(renew.width);
    if (renew.empty) useNotificationListStore.getState().reset();
    let location!: ReturnType<typeof renderPages>;
    const release = await renew.send(() => {
      location = renderPages(renew.entry);
    });
    renewToken();

    await act(async () => release());
    await settle();
    await waitFor(() => expect(location.current).toBe(renew.after));
    const list = useNotificationListStore.getState();
    expect([list.initialLoading, list.refreshing, list.error]).toEqual([false, false, null]);
    expect(screen.queryByText('Loading…')).toBeNull();
    renew.then();
  });
});
