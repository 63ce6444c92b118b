// The one place where the page meets the desktop shell. Every operation asks
// for the shell first; outside it (an ordinary browser) it answers at once
// with a neutral value, so callers never need to know where they run.
import { checkDesktopAppUpdate, getDesktopDeviceInfo, quitDesktopApp, relaunchDesktopApp } from './appLifecycle';
import {
  ensureDesktopAutostartDefault,
  getDesktopAutostartPreference,
  isDesktopAutostartEnabled,
  setDesktopAutostart,
  setDesktopAutostartPreference,
} from './launchAtLogin';
import { wireDesktopNotificationActions } from './notificationActions';
import {
  ensureDesktopNotificationPermission,
  getDesktopNotificationPermission,
  getDesktopNotificationPermissionState,
  showDesktopNotification,
} from './notifications';
import { copySharePngToClipboard, saveSharePng } from './shareImage';
import { shellModules } from './shellModules';
import { isDesktopShell } from './shellPresence';
import { secureStorageGet, secureStorageRemove, secureStorageSet } from './storeFiles';
import {
  clearDesktopUserAttention,
  flashDesktopTray,
  focusDesktopMainWindow,
  isDesktopAppInForeground,
  isDesktopMainWindowVisible,
  requestDesktopUserAttention,
  setDesktopUnreadBadge,
  setDesktopWindowTheme,
} from './windowOps';

export { isDesktopShell };

/** An absolute address whose scheme is http or https. */
export function isHttpUrl(text: string): boolean {
  try {
    const { protocol } = new URL(text);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/**
 * Opens a web address outside the page: the system browser in the shell, a
 * new tab elsewhere. Mail, telephone and relative addresses are refused.
 */
export async function openExternalUrl(url: string): Promise<boolean> {
  const target = url.trim();
  if (!target || !isHttpUrl(target)) return false;
  if (isDesktopShell()) {
    try {
      const { openUrl } = await shellModules.opener();
      await openUrl(target);
      return true;
    } catch (error) {
      console.warn("[openExternalUrl] the shell's link opener failed", error);
      return false;
    }
  }
  if (typeof window === 'undefined') return false;
  window.open(target, '_blank', 'noopener,noreferrer');
  return true;
}

export const desktopBridge = {
  checkDesktopAppUpdate,
  clearDesktopUserAttention,
  copySharePngToClipboard,
  ensureDesktopAutostartDefault,
  ensureDesktopNotificationPermission,
  flashDesktopTray,
  focusDesktopMainWindow,
  getDesktopAutostartPreference,
  getDesktopDeviceInfo,
  getDesktopNotificationPermission,
  getDesktopNotificationPermissionState,
  isDesktopAppInForeground,
  isDesktopAutostartEnabled,
  isDesktopMainWindowVisible,
  quitDesktopApp,
  relaunchDesktopApp,
  requestDesktopUserAttention,
  saveSharePng,
  secureStorageGet,
  secureStorageRemove,
  secureStorageSet,
  setDesktopAutostart,
  setDesktopAutostartPreference,
  setDesktopUnreadBadge,
  setDesktopWindowTheme,
  showDesktopNotification,
  wireDesktopNotificationActions,
};

export type DesktopBridge = typeof desktopBridge;
