// System notifications: the shell's toast, the page's own notification and
// the notification plugin, and the permission to show them.
import { getDesktopDeviceInfo } from './appLifecycle';
import { bridgeState } from './bridgeState';
import type { DesktopNotificationPermission, DesktopNotificationRequest } from './desktopTypes';
import { openNotificationFromDesktop } from './notificationActions';
import { invokeShell, shellModules } from './shellModules';
import { attemptInShell, isDesktopShell, warnBridge } from './shellPresence';

const MAX_PLUGIN_NOTIFICATION_ID = 2147483647;
const MAX_PLUGIN_NOTIFICATION_ENTRIES = 200;

/**
 * The plugin names notifications by 32-bit integers, the service by strings:
 * hands out the next integer id and remembers which notification it shows.
 */
export function allocatePluginNotificationId(notificationId: string): number {
  const id = bridgeState.nextPluginNotificationId;
  bridgeState.nextPluginNotificationId = id >= MAX_PLUGIN_NOTIFICATION_ID ? 1 : id + 1;
  const ids = bridgeState.pluginNotificationIds;
  ids.set(id, notificationId);
  if (ids.size > MAX_PLUGIN_NOTIFICATION_ENTRIES) {
    const oldest = ids.keys().next();
    if (!oldest.done) ids.delete(oldest.value);
  }
  return id;
}

/** "windows" or "macos" once learned; a failure to learn it is passed on. */
export async function getDesktopPlatform(): Promise<string | null> {
  if (bridgeState.desktopPlatform) return bridgeState.desktopPlatform;
  const platform = (await getDesktopDeviceInfo())?.platform ?? null;
  if (platform === 'windows' || platform === 'macos') bridgeState.desktopPlatform = platform;
  return platform;
}

/** The page's own notification interface, or null where there is none. */
export function pageNotificationApi(): typeof Notification | null {
  const api = (globalThis as { Notification?: typeof Notification }).Notification;
  return typeof api === 'function' ? api : null;
}

/** The page's own notification permission; "unsupported" without a notification interface. */
export function getDesktopNotificationPermission(): DesktopNotificationPermission {
  const api = pageNotificationApi();
  return api ? api.permission : 'unsupported';
}

export async function getDesktopNotificationPermissionState(): Promise<DesktopNotificationPermission> {
  if (!isDesktopShell()) return 'unsupported';
  try {
    const state = await invokeShell('get_desktop_notification_permission_state');
    return state === 'granted' || state === 'denied' || state === 'default' ? state : 'unsupported';
  } catch {
    return getDesktopNotificationPermission();
  }
}

async function nativeNotificationsAvailable(): Promise<boolean> {
  if (bridgeState.nativeNotificationAvailable === undefined) {
    try {
      bridgeState.nativeNotificationAvailable =
        (await invokeShell('is_desktop_native_notification_available')) === true;
    } catch {
      bridgeState.nativeNotificationAvailable = false;
    }
  }
  return bridgeState.nativeNotificationAvailable;
}

/** The native answer, or undefined when the page's own permission must decide. */
async function nativePermission(): Promise<boolean | undefined> {
  if (!(await nativeNotificationsAvailable())) return undefined;
  try {
    const state = await invokeShell('get_desktop_notification_permission_state');
    if (state === 'granted') return true;
    if (state === 'denied') return false;
    if (state === 'default') return (await invokeShell('request_desktop_notification_permission')) === true;
    return undefined;
  } catch (error) {
    warnBridge('native notification permission failed, fallback to WebView', error);
    return undefined;
  }
}

/** Whether the page may show its own notifications, asking when undecided; a refusal to ask is false. */
export async function requestPageNotificationPermission(): Promise<boolean> {
  const api = pageNotificationApi();
  if (!api) return false;
  if (api.permission === 'granted') return true;
  if (api.permission === 'denied') return false;
  try {
    return (await api.requestPermission()) === 'granted';
  } catch {
    return false;
  }
}

export async function ensureDesktopNotificationPermission(): Promise<boolean> {
  if (!isDesktopShell()) {
    bridgeState.nativeNotificationAvailable = false;
    return false;
  }
  return (await nativePermission()) ?? requestPageNotificationPermission();
}

function showShellToast(request: DesktopNotificationRequest): Promise<boolean> {
  const { title, body, notificationId } = request;
  return attemptInShell('show_desktop_toast', () => invokeShell('show_desktop_toast', { title, body, notificationId }));
}

function showPluginNotification(request: DesktopNotificationRequest): Promise<boolean> {
  return attemptInShell('showPluginNotification', async () => {
    const { sendNotification } = await shellModules.notification();
    const { title, body, notificationId } = request;
    const id = allocatePluginNotificationId(notificationId);
    await sendNotification({ id, title, body, extra: { notificationId }, autoCancel: true });
  });
}

async function askAndShowPageNotification(request: DesktopNotificationRequest): Promise<boolean> {
  try {
    const api = pageNotificationApi();
    if (!api) return false;
    if (api.permission === 'default') {
      try {
        await api.requestPermission();
      } catch {
        // Asked once; the permission below decides.
      }
    }
    if (api.permission !== 'granted') return false;
    const { title, body, notificationId } = request;
    const notification = new api(title, { body, tag: notificationId });
    notification.onclick = () => {
      notification.close();
      openNotificationFromDesktop(notificationId).catch((error: unknown) =>
        warnBridge('openNotificationFromDesktop failed', error),
      );
    };
    return true;
  } catch {
    return false;
  }
}

/** Whether a notification was shown; only a failure to learn the platform is passed on. */
export async function showDesktopNotification(request: DesktopNotificationRequest): Promise<boolean> {
  if (!isDesktopShell()) return false;
  void ensureDesktopNotificationPermission();
  const platform = await getDesktopPlatform();
  const attempts =
    platform === 'windows'
      ? [showShellToast, askAndShowPageNotification]
      : [askAndShowPageNotification, showPluginNotification];
  for (const attempt of attempts) {
    if (await attempt(request)) return true;
  }
  return false;
}
