// The notification and device calls as the service sees them, and the unread store's rules.
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { registerDevice, sendDeviceHeartbeat } from '../api/devicesApi';
import * as api from '../api/notificationsApi';
import '../notificationsFeature';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';

interface Sent {
  method?: string;
  url?: string;
  body?: unknown;
}

const sent: Sent[] = [];
const originalAdapter = apiClient.defaults.adapter;
let reply: (config: InternalAxiosRequestConfig) => Promise<unknown> = async () => null;
const signedIn = (token: string, id: string) =>
  useSessionStore.setState({ token, user: normalizeSessionUser({ id, email: `${id}@quorvel.test`, username: id }) });

const adapter: AxiosAdapter = async (config) => {
  sent.push({ method: config.method, url: config.url, body: config.data === undefined ? undefined : JSON.parse(String(config.data)) });
  const data = await reply(config);
  return { data: JSON.stringify({ code: 200, message: 'ok', data }), status: 200, statusText: 'OK', headers: {}, config };
};

beforeEach(() => {
  sent.length = 0;
  reply = async () => null;
  apiClient.defaults.adapter = adapter;
  signedIn('tok-a', 'user-a');
  useNotificationUnreadStore.setState({ count: 0 });
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  useSessionStore.setState({ token: null, user: null });
  vi.restoreAllMocks();
});

describe('requests', () => {
  it.each([
    [() => api.fetchNotifications(2, 50), 'get', '/notifications?page=2&pageSize=50', undefined],
    [() => api.fetchNotifications(1, 20, { unreadOnly: false }), 'get', '/notifications?page=1&pageSize=20', undefined],
    [() => api.fetchUnreadNotifications(), 'get', '/notifications?page=1&pageSize=20&unreadOnly=true', undefined],
    [() => api.fetchNotification('a/b c'), 'get', '/notifications/a%2Fb%20c', undefined],
    [() => api.markNotificationRead('a/b'), 'patch', '/notifications/a%2Fb/read', undefined],
    [() => api.markAllNotificationsRead(), 'patch', '/notifications/read-all', undefined],
    [() => api.deleteNotification('a/b'), 'delete', '/notifications/a%2Fb', undefined],
    [() => sendDeviceHeartbeat('dev/1'), 'post', '/devices/dev%2F1/heartbeat', undefined],
    [
      () =>
        registerDevice({
          deviceId: 'd',
          platform: 'windows',
          channel: 'desktop_ws',
          appVersion: '1.0.0',
          osVersion: 'windows',
          notificationEnabled: true,
        }),
      'post',
      '/devices/register',
      { deviceId: 'd', platform: 'windows', channel: 'desktop_ws', appVersion: '1.0.0', osVersion: 'windows', notificationEnabled: true },
    ],
  ])('%#: %s %s', async (call, method, url, body) => {
    reply = async () => ({ items: [], total: 0, modified: 0, id: 'x' });
    await call();
    expect(sent).toEqual([{ method, url, body }]);
  });

  it.each([
    ['an empty id', () => api.fetchNotification('')],
    ['the id "."', () => api.markNotificationRead('.')],
    ['the id ".."', () => api.deleteNotification('..')],
  ])('%s is refused before any request', async (_name, call) => {
    await expect(call()).rejects.toThrow('Invalid id');
    expect(sent).toEqual([]);
  });

  it('reads missing or null texts of an item as empty text', async () => {
    reply = async () => ({ items: [{ id: 'n', title: null, monitorId: 'm' }], total: 9 });
    const page = await api.fetchNotifications();
    expect(page.total).toBe(9);
    expect(page.items[0]).toMatchObject({ id: 'n', title: '', body: '', monitorTitle: '', alertId: '' });
  });
});

describe('unread count', () => {
  it.each([
    [5, 5],
    [0, 0],
    [-1, 7],
    [2.5, 7],
    ['3', 7],
    [null, 0],
  ])('an answer of %j turns a count of 7 into %j', async (answer, expected) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    useNotificationUnreadStore.setState({ count: 7 });
    reply = async () => ({ count: answer });
    await useNotificationUnreadStore.getState().refresh();
    expect(useNotificationUnreadStore.getState().count).toBe(expected);
  });

  it('without a session becomes 0 and asks nothing', async () => {
    useSessionStore.setState({ token: null });
    useNotificationUnreadStore.setState({ count: 7 });
    await useNotificationUnreadStore.getState().refresh();
    expect(useNotificationUnreadStore.getState().count).toBe(0);
    expect(sent).toEqual([]);
  });

  it('never goes below 0 by a delta', () => {
    useNotificationUnreadStore.setState({ count: 3 });
    useNotificationUnreadStore.getState().applyDelta(-5);
    expect(useNotificationUnreadStore.getState().count).toBe(0);
  });

  // Each refresh answers when the test says, with a count or a failure.
  function refreshesAnsweredByHand() {
    const answers: Array<(count: number | Error) => void> = [];
    reply = () =>
      new Promise((resolve, reject) =>
        answers.push((count) => (count instanceof Error ? reject(count) : resolve({ count }))),
      );
    return answers;
  }

  it.each<[string, Array<[number, number | Error]>, number]>([
    ['the newest answers last', [[0, 3], [1, 1]], 1],
    ['an older answer comes after the newest', [[1, 1], [0, 3]], 1],
    ['the newest fails after an older answered', [[0, 3], [1, new Error('down')]], 3],
    ['the newest fails before an older answers', [[1, new Error('down')], [0, 3]], 3],
    ['the middle one answers, the newest fails', [[1, 4], [0, 3], [2, new Error('down')]], 4],
    ['every one fails', [[0, new Error('down')], [1, new Error('down')]], 7],
  ])('overlapping refreshes: %s', async (_name, order, expected) => {
    useNotificationUnreadStore.setState({ count: 7 });
    const answers = refreshesAnsweredByHand();
    const refreshes = Array.from({ length: Math.max(...order.map(([index]) => index)) + 1 }, () =>
      useNotificationUnreadStore.getState().refresh(),
    );
    await vi.waitFor(() => expect(answers).toHaveLength(refreshes.length));
    for (const [index, answer] of order) {
      answers[index](answer);
      await refreshes[index];
    }
    expect(useNotificationUnreadStore.getState().count).toBe(expected);
  });

  it('an older answer waits while a newer refresh is out, so it cannot undo a newer count', async () => {
    useNotificationUnreadStore.setState({ count: 7 });
    const answers = refreshesAnsweredByHand();
    const older = useNotificationUnreadStore.getState().refresh();
    const newer = useNotificationUnreadStore.getState().refresh();
    await vi.waitFor(() => expect(answers).toHaveLength(2));
    answers[0](3);
    await older;
    expect(useNotificationUnreadStore.getState().count).toBe(7);
    answers[1](new Error('down'));
    await newer;
    expect(useNotificationUnreadStore.getState().count).toBe(3);
  });

  it.each([
    // [the user..., the count after the answer of 12]
    ['signs out', () => void useSessionStore.getState().clear(), 0],
    ['signs out and the same token signs in again', () => {
      void useSessionStore.getState().clear();
      signedIn('tok-a', 'user-a');
    }, 0],
    ['is replaced by another account', () => signedIn('tok-b', 'user-b'), 0],
    // A password change or the desktop restore: the same account, so its answer still counts.
    ['gets a new token', () => signedIn('tok-a2', 'user-a'), 12],
  ])('a refresh in flight when the user %s', async (_name, change, after) => {
    let answer: (count: number) => void = () => {};
    reply = () => new Promise((resolve) => (answer = (count) => resolve({ count })));
    const refresh = useNotificationUnreadStore.getState().refresh();
    await vi.waitFor(() => expect(sent).toHaveLength(1));
    change();
    answer(12);
    await refresh;
    expect(useNotificationUnreadStore.getState().count).toBe(after);
  });
});
