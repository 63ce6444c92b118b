// The selected notification lives in the address as "n"; the old "notificationId" becomes "n".
import { useCallback, useEffect } from 'react';
import { useSearchParams } from 'react-router';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import {
  SELECTED_NOTIFICATION_PARAM,
  selectedIdFromQuery,
  useNotificationListStore,
} from '../stores/useNotificationListStore';

const LEGACY_PARAM = 'notificationId';

export interface NotificationSelection {
  selectedId: string | null;
  /** Replaces "n" in place (other parameters kept); null removes it. */
  select(id: string | null): void;
}

export function useNotificationSelection(): NotificationSelection {
  const [params, setParams] = useSearchParams();
  const legacy = params.get(LEGACY_PARAM);
  const value = params.get(SELECTED_NOTIFICATION_PARAM);

  useEffect(() => {
    if (legacy === null) return;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete(LEGACY_PARAM);
        next.set(SELECTED_NOTIFICATION_PARAM, legacy);
        return next;
      },
      { replace: true },
    );
  }, [legacy, setParams]);

  useEffect(() => {
    if (legacy !== null) return;
    const id = selectedIdFromQuery(value);
    useNotificationListStore.getState().setSelectedId(id);
    if (id) useWorkspaceLayoutStore.getState().rememberNotificationId(id);
  }, [legacy, value]);

  const select = useCallback(
    (id: string | null) =>
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          if (id) next.set(SELECTED_NOTIFICATION_PARAM, id);
          else next.delete(SELECTED_NOTIFICATION_PARAM);
          return next;
        },
        { replace: true },
      ),
    [setParams],
  );

  // Read from the address itself, so the first render after a change already shows it.
  return { selectedId: legacy === null ? selectedIdFromQuery(value) : null, select };
}
