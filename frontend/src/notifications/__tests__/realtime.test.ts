// The runtime against the real stand-in service and its Socket.IO channel: the handshake, the
// resync after every connection, cuts from the server side, a revoked session, bad payloads.
import { render, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageNavigation } from '../../foundation/api/unauthorized';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import type { RealtimeNotification } from '../api/notificationTypes';
import { NotificationRuntimeBootstrap } from '../components/NotificationRuntimeBootstrap';
import '../notificationsFeature';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { DEMO, startStandIn, type StandIn } from './standIn';

let service: StandIn;
let token: string;
let received: RealtimeNotification[];

beforeAll(async () => {
  service = await startStandIn();
});
afterAll(() => service.stop());

beforeEach(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(pageNavigation, 'replace').mockImplementation(() => {});
  await service.control('POST', '/reset');
  const signedIn = await service.signIn(DEMO.email, DEMO.password);
  token = signedIn.token;
  useSessionStore.getState().setSession(token, signedIn.user);
  received = [];
});

afterEach(async () => {
  notificationRuntime.stop();
  await useSessionStore.getState().clear();
  vi.restoreAllMocks();
});

const connections = () =>
  service.control<Array<{ namespace: string; path: string }>>(
    'GET',
    `/realtime/connections?token=${encodeURIComponent(token)}`,
  );

const UNREAD_LIST = 'GET /api/notifications?page=1&pageSize=20&unreadOnly=true';
const unreadListRequests = () => service.requests.filter((line) => line.includes(UNREAD_LIST)).length;

/** Starts the runtime with a subscriber and waits until the service holds its connection and was asked for the unread list. */
async function startConnected(): Promise<void> {
  const asked = unreadListRequests();
  await notificationRuntime.start();
  notificationRuntime.subscribe((payload) => received.push(payload));
  await waitFor(async () => expect(await connections()).toHaveLength(1), { timeout: 10_000 });
  await waitFor(() => expect(unreadListRequests()).toBe(asked + 1));
}

const emit = (title: string) =>
  service.control<{ notification: { id: string } }>('POST', '/emit', {
    email: DEMO.email,
    notification: { title, body: `${title} body` },
  });

async function expectCountOfService(timeout = 10_000): Promise<void> {
  const expected = await service.unreadCount(token);
  await waitFor(() => expect(useNotificationUnreadStore.getState().count).toBe(expected), { timeout });
}

describe('the realtime runtime on the stand-in', () => {
  it('connects to the notifications namespace on /socket.io with the session token', async () => {
    await startConnected();
    expect(await connections()).toEqual([expect.objectContaining({ namespace: '/notifications', path: '/socket.io/' })]);
  });

  it('refreshes the count and asks for the 20 unread notifications on connecting', async () => {
    useNotificationListStore.setState({ initialLoading: false, items: [], total: 0 });
    await startConnected();
    await expectCountOfService();
    const unread = await service.unreadCount(token);
    await waitFor(() => expect(useNotificationListStore.getState().items).toHaveLength(Math.min(unread, 20)));
  });

  it('delivers a new notification with the count already refreshed', async () => {
    await startConnected();
    const seenCounts: number[] = [];
    notificationRuntime.subscribe(() => seenCounts.push(useNotificationUnreadStore.getState().count));
    const { notification } = await emit('Plant construction starts');
    await waitFor(() => expect(received.map((p) => p.notificationId)).toEqual([notification.id]));
    expect(seenCounts).toEqual([await service.unreadCount(token)]);
    expect(useInAppAlertStore.getState().alerts.map((alert) => alert.title)).toEqual(['Plant construction starts']);
  });

  it.each([
    ['a drop from the server', (s: StandIn) => s.control('POST', '/realtime/drop', {})],
    ['a namespace restart that is down for 1.5 s', (s: StandIn) => s.control('POST', '/realtime/restart', { downMs: 1500 })],
    [
      'a refused handshake of a valid token',
      async (s: StandIn) => {
        await s.control('POST', '/realtime/refuse', { token });
        await s.control('POST', '/realtime/drop', {});
        setTimeout(() => void s.control('POST', '/realtime/refuse', { token, refused: false }), 1500);
      },
    ],
  ])('comes back after %s and resyncs what it missed', async (_name, cut) => {
    await startConnected();
    useNotificationListStore.setState({ initialLoading: false, items: [], total: 0 });
    await cut(service);
    await waitFor(async () => expect(await connections()).toHaveLength(0));
    const missed = await emit('While offline');
    await waitFor(async () => expect(await connections()).toHaveLength(1), { timeout: 15_000 });
    await expectCountOfService();
    await waitFor(() =>
      expect(useNotificationListStore.getState().items.map((item) => item.id)).toContain(missed.notification.id),
    );

    const after = await emit('Back online');
    await waitFor(() => expect(received.map((p) => p.notificationId)).toEqual([after.notification.id]));
    expect(notificationRuntime.isStarted()).toBe(true);
  });

  it('ends the session when the token was revoked and the handshake is refused', async () => {
    await startConnected();
    await service.control('POST', '/revoke', { token });
    await waitFor(() => expect(useSessionStore.getState().token).toBeNull(), { timeout: 10_000 });
    expect(notificationRuntime.isStarted()).toBe(false);
    expect(await connections()).toHaveLength(0);
    expect(pageNavigation.replace).toHaveBeenCalledWith(expect.stringMatching(/^\/login\?from=/));
  });

  it('ignores an event whose notificationId is not text', async () => {
    await startConnected();
    const requestsBefore = service.requests.length;
    await service.control('POST', '/emit', { email: DEMO.email, payload: { notificationId: 42, title: 'Bad' } });
    const good = await emit('Good');
    await waitFor(() => expect(received.map((p) => p.notificationId)).toEqual([good.notification.id]));
    expect(useInAppAlertStore.getState().alerts.map((alert) => alert.title)).toEqual(['Good']);
    const refreshes = service.requests.slice(requestsBefore).filter((line) => line.includes('GET /api/notifications/unread-count'));
    expect(refreshes).toHaveLength(1);
  });

  it('runs while the root holds a session: sign-out stops it, a new token restarts it on a new connection', async () => {
    const view = render(createElement(NotificationRuntimeBootstrap));
    await waitFor(async () => expect(await connections()).toHaveLength(1), { timeout: 10_000 });
    await useSessionStore.getState().clear();
    expect(notificationRuntime.isStarted()).toBe(false);
    await waitFor(async () => expect(await connections()).toHaveLength(0));

    const again = await service.signIn(DEMO.email, DEMO.password);
    token = again.token;
    useSessionStore.getState().setSession(token, again.user);
    await waitFor(async () => expect(await connections()).toHaveLength(1), { timeout: 10_000 });
    view.unmount();
    expect(notificationRuntime.isStarted()).toBe(false);
  });
});
