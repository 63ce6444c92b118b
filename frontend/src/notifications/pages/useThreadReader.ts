// Reading a thread optimistically: its unread notifications are marked read at once and the
// service is told afterwards, one request per notification and never two at a time for one id.
import { useCallback, useRef } from 'react';
import { useLatest } from '../../foundation/hooks/useLatest';
import { markNotificationRead } from '../api/notificationsApi';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { markThreadReadLocally, type NotificationThread } from '../threads/notificationThreads';

/** `onMarked` hears the ids and the time, so a copy of one of them can follow. */
export function useThreadReader(onMarked: (ids: readonly string[], readAt: string) => void): (thread: NotificationThread | undefined) => void {
  const inFlight = useRef(new Set<string>());
  const onMarkedRef = useLatest(onMarked);

  return useCallback((thread) => {
    if (!thread) return;
    const ids = thread.items.filter((item) => !item.readAt && !inFlight.current.has(item.id)).map((item) => item.id);
    if (ids.length === 0) return;
    for (const id of ids) inFlight.current.add(id);
    const readAt = new Date().toISOString();
    const list = useNotificationListStore.getState();
    const marked = markThreadReadLocally(list.items, thread, readAt);
    if (marked.markedIds.length > 0) {
      list.setItems(marked.items);
      useNotificationUnreadStore.getState().applyDelta(-ids.length);
      onMarkedRef.current(ids, readAt);
    }
    const sent = ids.map((id) =>
      markNotificationRead(id)
        .catch(() => {
          // The local mark stays for now; the next load takes the service's value for this id.
          useNotificationListStore.getState().noteUnconfirmedRead(id);
        })
        .finally(() => inFlight.current.delete(id)),
    );
    // A count asked for before the reads reached the service would undo the lowered one.
    void Promise.all(sent).then(() => useNotificationUnreadStore.getState().refresh());
  }, [onMarkedRef]);
}
