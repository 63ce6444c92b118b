// While the list page is shown, each new notification joins the list at once.
import { useEffect, useSyncExternalStore } from 'react';
import { fetchNotification } from '../api/notificationsApi';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { captureSessionScope } from '../utils/sessionScope';
import { textOf } from '../utils/text';
import { loadNotificationList } from './notificationListLoad';

export function useLiveNotifications(): void {
  // A stop of the runtime removes every subscriber (a new token restarts it), so each start
  // needs a subscription of its own.
  const generation = useSyncExternalStore(notificationRuntime.watchStarts, notificationRuntime.generation);
  useEffect(
    () =>
      notificationRuntime.subscribe((payload) => {
        const id = textOf(payload?.notificationId).trim();
        if (!id) {
          void loadNotificationList('refresh');
          return;
        }
        const scope = captureSessionScope();
        fetchNotification(id)
          .then((item) => {
            if (!scope.isCurrent()) return;
            useNotificationListStore.getState().upsertItem(item);
            void useNotificationUnreadStore.getState().refresh();
          })
          .catch(() => {
            if (scope.isCurrent()) void loadNotificationList('refresh');
          });
      }),
    [generation],
  );
}
