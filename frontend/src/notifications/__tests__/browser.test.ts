// A new notification in an ordinary browser: the alert, and a browser notification only while the
// tab is hidden and allowed; its click; and the permission request.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makePageNotification } from '../../foundation/desktop/__tests__/fakeShell';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { showBrowserNotification } from '../runtime/browserNotification';
import { handleNotificationCreated, notificationRuntime } from '../runtime/notificationRuntime';
import { requestBrowserNotificationPermission } from '../runtime/permission';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import {
  notificationPageLoad,
  registerNotificationNavigator,
  unregisterNotificationNavigator,
} from '../utils/openNotification';

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
}

const payload = { notificationId: 'n/1', title: 'Strike', body: 'Cranes idle' };

beforeEach(() => {
  vi.spyOn(notificationPageLoad, 'assign').mockImplementation(() => {});
});

afterEach(() => {
  setVisibility('visible');
  unregisterNotificationNavigator();
  window.history.replaceState(null, '', '/');
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('browser notifications', () => {
  it.each([
    ['visible', 'granted', 0],
    ['hidden', 'granted', 1],
    ['hidden', 'denied', 0],
    ['hidden', 'default', 0],
  ] as const)('a %s tab with permission %s shows %i', (visibility, permission, shown) => {
    const page = makePageNotification(permission);
    vi.stubGlobal('Notification', page.api);
    setVisibility(visibility);
    expect(showBrowserNotification(payload)).toBe(shown === 1);
    expect(page.shown.map((entry) => [entry.title, entry.options])).toEqual(
      shown ? [['Strike', { body: 'Cranes idle', tag: 'n/1', silent: false }]] : [],
    );
  });

  it.each([
    ['/login', 'a full load of', 1, 0],
    ['/app/home', 'a navigation to', 0, 1],
  ])('a click on %s makes %s the detail page', (path, _how, loads, navigations) => {
    const page = makePageNotification('granted');
    vi.stubGlobal('Notification', page.api);
    setVisibility('hidden');
    window.history.replaceState(null, '', path);
    const navigate = vi.fn();
    registerNotificationNavigator(navigate);
    showBrowserNotification(payload);
    page.shown[0].instance.onclick?.();
    expect(page.shown[0].instance.closed).toBe(true);
    expect(vi.mocked(notificationPageLoad.assign).mock.calls).toEqual(loads ? [['/app/notifications/n%2F1']] : []);
    expect(navigate.mock.calls).toEqual(navigations ? [['/app/notifications/n%2F1']] : []);
  });

  it.each([
    ['granted', 'granted', true],
    ['denied', 'granted', false],
    ['default', 'granted', true],
    ['default', 'default', false],
  ] as const)('permission %s, answered %s, is %s', async (before, answer, expected) => {
    vi.stubGlobal('Notification', makePageNotification(before, answer).api);
    expect(await requestBrowserNotificationPermission()).toBe(expected);
  });

  it('is a quiet false when the browser refuses to ask without a user gesture', async () => {
    const page = makePageNotification('default');
    page.api.requestPermission = () => Promise.reject(new Error('needs a user gesture'));
    vi.stubGlobal('Notification', page.api);
    expect(await requestBrowserNotificationPermission()).toBe(false);
  });
});

describe('a new notification in the browser', () => {
  it('delivers nothing while the runtime is not running', async () => {
    useSessionStore.setState({ token: null });
    vi.stubGlobal('Notification', makePageNotification('granted').api);
    // Without a session the runtime does not start: the event belongs to no running generation.
    await handleNotificationCreated(payload);
    expect(useInAppAlertStore.getState().alerts).toEqual([]);
  });

  it('calls every subscriber though one throws', async () => {
    useSessionStore.setState({ token: 'tok' });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await notificationRuntime.start();
    try {
      const heard: string[] = [];
      notificationRuntime.subscribe(() => {
        throw new Error('view failed');
      });
      notificationRuntime.subscribe((p) => heard.push(p.notificationId));
      await handleNotificationCreated(payload);
      expect(heard).toEqual(['n/1']);
      expect(useInAppAlertStore.getState().alerts).toEqual([
        expect.objectContaining({ notificationId: 'n/1', expiresAt: expect.any(Number) }),
      ]);
      const [alert] = useInAppAlertStore.getState().alerts;
      expect(alert.expiresAt - Number(alert.id.split(':')[1])).toBe(12000);
    } finally {
      notificationRuntime.stop();
      useSessionStore.setState({ token: null });
    }
  });
});
