// Keeps the signed-in user on the service's realtime channel and turns each new notification into
// a fresh unread count, a call to every subscriber, an in-app alert and, outside the page, a toast
// (shell) or a browser notification.
//
// Every start begins a new generation. The steps a start begins may finish after a stop or after
// the next start; each checks that its generation is still the running one before it leaves
// anything behind (a listener, a heartbeat, an alert).
import { desktopBridge, isDesktopShell } from '../../foundation/desktop/desktopBridge';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { fetchUnreadNotifications } from '../api/notificationsApi';
import type { NotificationItem, RealtimeNotification } from '../api/notificationTypes';
import { DEFAULT_ALERT_LIFETIME_MS, useInAppAlertStore } from '../stores/useInAppAlertStore';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { unreadToMerge } from '../threads/readMarks';
import { captureSessionScope } from '../utils/sessionScope';
import { showBrowserNotification } from './browserNotification';
import { deliverToDesktop } from './desktopDelivery';
import { registerCurrentDevice, type DeviceHeartbeat } from './deviceRegistration';
import { getNotificationSocket } from './notificationSocket';
import { ensureNotificationPermission } from './permission';

export type NotificationSubscriber = (payload: RealtimeNotification) => void;

interface RuntimeState {
  started: boolean;
  generation: number;
  subscribers: Set<NotificationSubscriber>;
  unwire: (() => void) | null;
  heartbeat: DeviceHeartbeat | null;
  removeFocusHandlers: (() => void) | null;
}

const state: RuntimeState = {
  started: false,
  generation: 0,
  subscribers: new Set(),
  unwire: null,
  heartbeat: null,
  removeFocusHandlers: null,
};

// Views that hear every start: a stop removes every subscriber, so a view that stays open
// subscribes again. Kept across stops.
const startWatchers = new Set<() => void>();

const ignore = () => undefined;

function generationGuard(): () => boolean {
  const generation = state.generation;
  return () => state.started && state.generation === generation;
}

function notifySubscribers(payload: RealtimeNotification): void {
  for (const subscriber of [...state.subscribers]) {
    try {
      subscriber(payload);
    } catch {
      // One failing view does not keep the others from hearing about the notification.
    }
  }
}

export async function handleNotificationCreated(payload: RealtimeNotification): Promise<void> {
  const current = generationGuard();
  // First the count, so subscribers, the tray badge and the flash all see the new one.
  await useNotificationUnreadStore.getState().refresh();
  if (!current()) return;
  notifySubscribers(payload);
  if (isDesktopShell()) {
    await deliverToDesktop(payload, current).catch(ignore);
    return;
  }
  useInAppAlertStore.getState().pushFromPayload(payload, DEFAULT_ALERT_LIFETIME_MS);
  showBrowserNotification(payload);
}

/**
 * Puts the unread notifications newer than everything held at the top of a loaded list, and
 * refreshes the held ones without undoing a read marked here.
 */
function resyncList(unread: NotificationItem[]): void {
  const list = useNotificationListStore.getState();
  if (list.initialLoading) return;
  const merged = unreadToMerge(list.items, unread, new Set(list.unconfirmedReadIds));
  for (const item of [...merged].reverse()) list.upsertItem(item);
}

/** After every connection: the count and the unread list, which may have changed while offline. */
async function handleSocketConnect(): Promise<void> {
  const scope = captureSessionScope();
  void useNotificationUnreadStore.getState().refresh();
  try {
    const page = await fetchUnreadNotifications(20);
    if (scope.isCurrent()) resyncList(page.items);
  } catch {
    // The next connection or notification tries again.
  }
}

/** The service refused the handshake: a REST call tells whether the session still holds (a 401 ends it). */
function handleRefused(): void {
  void useNotificationUnreadStore.getState().refresh();
}

async function wireNotificationActions(current: () => boolean): Promise<void> {
  try {
    const unwire = await desktopBridge.wireDesktopNotificationActions();
    if (!current()) {
      // The bridge keeps one listener for the page: a later start has wired that same one, and
      // unwiring it here would leave clicks on toasts unheard.
      if (!state.started) unwire?.();
      return;
    }
    state.unwire?.();
    state.unwire = unwire;
  } catch {
    // Clicks on toasts then only bring the window forward.
  }
}

async function startHeartbeat(current: () => boolean): Promise<void> {
  if (!isDesktopShell()) return;
  const heartbeat = await registerCurrentDevice(current);
  if (!heartbeat) return;
  if (!current()) {
    heartbeat.stop();
    return;
  }
  state.heartbeat?.stop();
  state.heartbeat = heartbeat;
}

function onWindowBack(): void {
  void ensureNotificationPermission();
  if (isDesktopShell()) desktopBridge.clearDesktopUserAttention().catch(ignore);
}

function installFocusHandlers(): void {
  if (typeof window === 'undefined' || state.removeFocusHandlers) return;
  const onVisibility = () => {
    if (document.visibilityState === 'visible') onWindowBack();
  };
  window.addEventListener('focus', onWindowBack);
  document.addEventListener('visibilitychange', onVisibility);
  state.removeFocusHandlers = () => {
    window.removeEventListener('focus', onWindowBack);
    document.removeEventListener('visibilitychange', onVisibility);
  };
}

export const notificationRuntime = {
  isStarted: () => state.started,

  /** Resolves at once; the connection, the device and the wiring follow on their own. */
  start(): Promise<void> {
    if (!useSessionStore.getState().token) return Promise.resolve();
    void ensureNotificationPermission();
    if (state.started) return Promise.resolve();
    state.started = true;
    state.generation += 1;
    const current = generationGuard();
    getNotificationSocket().start({
      onCreated: (payload) => void handleNotificationCreated(payload),
      onConnect: () => void handleSocketConnect(),
      onDisconnect: ignore,
      onRefused: handleRefused,
    });
    void startHeartbeat(current);
    void wireNotificationActions(current);
    installFocusHandlers();
    for (const watcher of [...startWatchers]) watcher();
    return Promise.resolve();
  },

  /** Changes with every start. */
  generation: () => state.generation,

  /** Calls `fn` after every start, also after a stop; the answer removes it again. */
  watchStarts(fn: () => void): () => void {
    startWatchers.add(fn);
    return () => {
      startWatchers.delete(fn);
    };
  },

  stop(): void {
    if (!state.started) return;
    state.started = false;
    getNotificationSocket().stop();
    state.unwire?.();
    state.unwire = null;
    state.heartbeat?.stop();
    state.heartbeat = null;
    state.removeFocusHandlers?.();
    state.removeFocusHandlers = null;
    state.subscribers.clear();
    useInAppAlertStore.getState().dismissAll();
    if (isDesktopShell()) desktopBridge.clearDesktopUserAttention().catch(ignore);
  },

  /** The answer removes `fn` again (harmless after a stop removed it). */
  subscribe(fn: NotificationSubscriber): () => void {
    state.subscribers.add(fn);
    return () => {
      state.subscribers.delete(fn);
    };
  },
};

export type NotificationRuntime = typeof notificationRuntime;
