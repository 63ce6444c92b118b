// The desktop's copy of the selected notification, fetched for the right-hand pane. An answer for
// a selection or layout that has changed since is dropped, and a notification that has left the
// list store through a deletion has no copy (wherever the deletion was asked).
import { useCallback, useEffect, useState } from 'react';
import type { LayoutMode } from '../../foundation/frame/useLayoutMode';
import { fetchNotification } from '../api/notificationsApi';
import type { NotificationItem } from '../api/notificationTypes';
import { useNotificationListStore, wasRemoved } from '../stores/useNotificationListStore';

interface DetailState {
  /** The selection whose answer this is. */
  id: string | null;
  item: NotificationItem | null;
}

export interface DetailCopy {
  item: NotificationItem | null;
  loading: boolean;
  /** Changes the copy when it still is the notification `id`. */
  patch(id: string, fields: Partial<NotificationItem>): void;
  /** Gives the copy `readAt` when it is one of `ids` and has none. */
  markRead(ids: readonly string[], readAt: string): void;
}

const EMPTY: DetailState = { id: null, item: null };

export function useDetailCopy(selectedId: string | null, layout: LayoutMode): DetailCopy {
  const [state, setState] = useState<DetailState>(EMPTY);
  const removed = useNotificationListStore((list) => wasRemoved(selectedId, list));
  const wanted = layout === 'desktop' && !removed ? selectedId : null;

  useEffect(() => {
    if (!wanted) return undefined;
    let live = true;
    fetchNotification(wanted)
      .then((fetched) => {
        if (!live) return;
        const held = useNotificationListStore.getState().items.find((item) => item.id === fetched.id);
        setState({ id: wanted, item: { ...fetched, readAt: fetched.readAt || held?.readAt || null } });
      })
      .catch(() => {
        if (live) setState({ id: wanted, item: null });
      });
    return () => {
      live = false;
    };
  }, [wanted]);

  const patch = useCallback((id: string, fields: Partial<NotificationItem>) => {
    setState((current) => (current.item?.id === id ? { ...current, item: { ...current.item, ...fields } } : current));
  }, []);

  const markRead = useCallback((ids: readonly string[], readAt: string) => {
    setState((current) =>
      current.item && !current.item.readAt && ids.includes(current.item.id)
        ? { ...current, item: { ...current.item, readAt } }
        : current,
    );
  }, []);

  // Without a selection nothing shows as loading: the pane shows its placeholder. A copy of an
  // earlier selection never shows for the current one.
  const own = wanted !== null && state.id === wanted;
  return { item: own ? state.item : null, loading: wanted !== null && !own, patch, markRead };
}
