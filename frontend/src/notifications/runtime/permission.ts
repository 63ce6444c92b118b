// Permission to show system notifications: the shell's (asked at most once at a time) or the
// browser's.
import { desktopBridge, isDesktopShell } from '../../foundation/desktop/desktopBridge';
import { requestPageNotificationPermission } from '../../foundation/desktop/notifications';
import { useSessionStore } from '../../foundation/session/useSessionStore';

let desktopRequestInFlight = false;

/**
 * Whether the browser lets the page show notifications, asking when undecided. Always false in
 * the shell (whose own permission is the bridge's). Browsers refuse to ask without a user
 * gesture; that refusal is a quiet false.
 */
export async function requestBrowserNotificationPermission(): Promise<boolean> {
  if (isDesktopShell() || typeof window === 'undefined') return false;
  return requestPageNotificationPermission();
}

async function ensureDesktopPermissionOnce(): Promise<void> {
  if (desktopRequestInFlight) return;
  desktopRequestInFlight = true;
  try {
    await desktopBridge.ensureDesktopNotificationPermission();
  } catch {
    // Asked again on the next focus.
  } finally {
    desktopRequestInFlight = false;
  }
}

/** Asks for the permission that applies here, signed in only. */
export async function ensureNotificationPermission(): Promise<void> {
  if (!useSessionStore.getState().token) return;
  if (isDesktopShell()) await ensureDesktopPermissionOnce();
  else await requestBrowserNotificationPermission();
}
