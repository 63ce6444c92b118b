import { useEffect } from 'react';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { ensureNotificationPermission } from '../runtime/permission';

/**
 * Runs the realtime runtime while a session exists: sign-in starts it, sign-out stops it, and a
 * new token restarts it on a new connection. Mounted once, by the root.
 */
export function useNotificationRuntimeBootstrap(): void {
  const token = useSessionStore((state) => state.token);
  useEffect(() => {
    if (!token) {
      notificationRuntime.stop();
      return undefined;
    }
    void ensureNotificationPermission();
    void notificationRuntime.start();
    return () => notificationRuntime.stop();
  }, [token]);
}
