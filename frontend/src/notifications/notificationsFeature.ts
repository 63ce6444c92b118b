// The notifications feature's places in the foundation, taken when this module loads (the root
// imports it, so they are taken before the app shells first render): the unread count of the
// badges and the tray, the opener behind clicked toasts, the runtime that the desktop boot starts,
// and the resets when the session ends.
import { registerNotificationOpener, registerUnreadCountSource } from '../foundation/desktop/bridgeHooks';
import { registerRealtimeRuntimeLoader } from '../foundation/boot/realtimeRuntime';
import { registerSignOutHook } from '../foundation/session/signOutHooks';
import { useUnreadCount } from './hooks/useUnreadCount';
import { notificationRuntime } from './runtime/notificationRuntime';
import { useNotificationListStore } from './stores/useNotificationListStore';
import { useNotificationUnreadStore } from './stores/useNotificationUnreadStore';
import { openNotification } from './utils/openNotification';
import { endSessionScopes } from './utils/sessionScope';

function useShellCount(): number {
  return useUnreadCount().count;
}

/** Takes the feature's places; the answer gives them back. */
export function registerNotificationsFeature(): () => void {
  const releases = [
    registerUnreadCountSource({ read: () => useNotificationUnreadStore.getState().count, useCount: useShellCount }),
    registerNotificationOpener(openNotification),
    registerRealtimeRuntimeLoader(async () => notificationRuntime),
    registerSignOutHook(() => {
      endSessionScopes();
      useNotificationUnreadStore.getState().reset();
      useNotificationListStore.getState().reset();
      notificationRuntime.stop();
    }),
  ];
  return () => releases.forEach((release) => release());
}

registerNotificationsFeature();
