import { useCallback, useEffect } from 'react';
import { desktopBridge, isDesktopShell } from '../../foundation/desktop/desktopBridge';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';

export const UNREAD_POLL_MS = 60000;

export interface UnreadCount {
  count: number;
  refresh(): Promise<void>;
}

/**
 * The unread count, kept fresh while the view is shown: at once, on every new notification and
 * every `intervalMs` (0: no timer). In the shell the tray's dot and tooltip follow it.
 */
export function useUnreadCount(intervalMs: number = UNREAD_POLL_MS): UnreadCount {
  const count = useNotificationUnreadStore((state) => state.count);
  const token = useSessionStore((state) => state.token);
  const refresh = useCallback(() => useNotificationUnreadStore.getState().refresh(), []);

  useEffect(() => {
    void refresh();
    if (!token) return undefined;
    const unsubscribe = notificationRuntime.subscribe(() => void refresh());
    const timer = intervalMs > 0 ? setInterval(() => void refresh(), intervalMs) : null;
    return () => {
      unsubscribe();
      if (timer !== null) clearInterval(timer);
    };
  }, [token, intervalMs, refresh]);

  useEffect(() => {
    if (isDesktopShell()) desktopBridge.setDesktopUnreadBadge(Math.max(0, count)).catch(() => undefined);
  }, [count]);

  return { count, refresh };
}
