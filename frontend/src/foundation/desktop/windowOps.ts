// The window "main" and the tray: unread badge, attention request, tray
// flash, focus, visibility and theme.
import { readUnreadCount } from './bridgeHooks';
import { invokeShell, shellModules } from './shellModules';
import { attemptInShell, isDesktopShell, warnBridge } from './shellPresence';
import type { WindowTheme } from './shell/window';

const I32_MAX = 2147483647;

/** A count as the shell's commands take it: a whole number 0..2147483647; non-finite counts are 0. */
export function unreadCountArgument(count: number): number {
  if (!Number.isFinite(count)) return 0;
  return Math.min(I32_MAX, Math.max(0, Math.trunc(count)));
}

function pageIsVisible(): boolean {
  return typeof document !== 'undefined' && document.visibilityState === 'visible';
}

async function mainWindow() {
  const { getCurrentWindow } = await shellModules.window();
  return getCurrentWindow();
}

export function setDesktopUnreadBadge(count: number): Promise<boolean> {
  return attemptInShell('setDesktopUnreadBadge', () =>
    invokeShell('set_desktop_unread_badge', { count: unreadCountArgument(count) }),
  );
}

export function requestDesktopUserAttention(): Promise<boolean> {
  return attemptInShell('requestDesktopUserAttention', () => invokeShell('request_desktop_user_attention'));
}

/**
 * Clears the attention request, then re-sends the badge: a tray flash stops on
 * whichever frame it last drew, and the badge redraws the tray for the count.
 */
export function clearDesktopUserAttention(): Promise<boolean> {
  return attemptInShell('clearDesktopUserAttention', async () => {
    await invokeShell('clear_desktop_user_attention');
    await setDesktopUnreadBadge(readUnreadCount());
  });
}

/** Answers when the flash ends (at once when a flash was already running). */
export function flashDesktopTray(unreadCount: number): Promise<boolean> {
  return attemptInShell('flashDesktopTray', () =>
    invokeShell('flash_desktop_tray', { unreadCount: unreadCountArgument(unreadCount) }),
  );
}

export async function focusDesktopMainWindow(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    await invokeShell('show_desktop_main_window');
    return true;
  } catch (error) {
    warnBridge('show_desktop_main_window failed, fallback to WebView API', error);
  }
  try {
    const window = await mainWindow();
    await window.show();
    await window.unminimize().catch(() => undefined);
    await window.setFocus();
    return true;
  } catch (error) {
    warnBridge('focusDesktopMainWindow failed', error);
    return false;
  }
}

/** The window is both visible and focused; outside the shell, whether the page is visible. */
export async function isDesktopAppInForeground(): Promise<boolean> {
  if (!isDesktopShell()) return pageIsVisible();
  try {
    const window = await mainWindow();
    const [visible, focused] = await Promise.all([window.isVisible(), window.isFocused()]);
    return visible === true && focused === true;
  } catch {
    return pageIsVisible();
  }
}

export async function isDesktopMainWindowVisible(): Promise<boolean> {
  if (!isDesktopShell()) return true;
  try {
    return (await (await mainWindow()).isVisible()) === true;
  } catch {
    return true;
  }
}

export async function setDesktopWindowTheme(theme: WindowTheme): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await (await mainWindow()).setTheme(theme);
  } catch {
    // The window keeps its theme.
  }
}
