// "/app/notifications/:id": one notification on its own page on a phone. On the desktop the list
// page shows it beside the list instead.
import { ArrowLeft } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, Navigate, useLocation, useNavigate, useParams } from 'react-router';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { buttonClassNames } from '../../foundation/ui/Button';
import { deleteNotification, fetchNotification, markNotificationRead } from '../api/notificationsApi';
import type { NotificationItem } from '../api/notificationTypes';
import { NotificationDetailCard } from '../detail/NotificationDetailCard';
import { SELECTED_NOTIFICATION_PARAM, useNotificationListStore, wasRemoved } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { captureSessionScope } from '../utils/sessionScope';
import { notificationFocusOf } from '../utils/openNotification';
import { apiErrorText } from './listRules';
import { useConfirmDelete } from './useListActions';

const LIST_PATH = '/app/notifications';

export function NotificationDetailPage() {
  const { id = '' } = useParams();
  const { state } = useLocation();
  if (useLayoutMode() === 'desktop') {
    // The list page shows it beside the list, and takes over what the opening asked of it.
    return <Navigate replace to={`${LIST_PATH}?${SELECTED_NOTIFICATION_PARAM}=${encodeURIComponent(id)}`} state={state} />;
  }
  return <MobileNotificationDetail key={id} id={id} takeFocus={notificationFocusOf(state) === id} />;
}

function MobileNotificationDetail({ id, takeFocus }: { id: string; takeFocus: boolean }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const confirmDelete = useConfirmDelete();
  // Keyed by the id, so another notification's page is a new one: an answer for this page that
  // comes after it was left changes the shared stores only.
  const mounted = useMountedRef();
  const [item, setItem] = useState<NotificationItem | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  // Deleted, here or from another page whose answer came while this one is shown.
  const removed = useNotificationListStore((list) => wasRemoved(id, list));

  // A page whose notification is gone returns to the list, which takes the keyboard.
  useEffect(() => {
    if (removed && mounted.current) navigate(LIST_PATH, { replace: true, state: { focusList: true } });
  }, [mounted, navigate, removed]);

  useEffect(() => {
    // Already deleted: the page goes back to the list at once.
    if (wasRemoved(id)) return undefined;
    let current = true;
    // Over from the commit that draws the next page, before this effect's cleanup runs.
    const live = () => current && mounted.current;
    (async () => {
      try {
        let fetched = await fetchNotification(id);
        // Left before it showed: the user has not read it here.
        if (!live()) return;
        if (!fetched.readAt) {
          await markNotificationRead(id);
          fetched = { ...fetched, readAt: new Date().toISOString() };
          void useNotificationUnreadStore.getState().refresh();
        }
        if (live()) setItem(fetched);
      } catch (failure) {
        if (live()) {
          setError(apiErrorText(failure, 'common.loadFailed'));
          setItem(null);
        }
      } finally {
        if (live()) setLoading(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [id, mounted]);

  const onDelete = useCallback(async () => {
    if (!(await confirmDelete())) return;
    setDeleting(true);
    setError(null);
    const scope = captureSessionScope();
    try {
      await deleteNotification(id);
      // Another account's list and count are not this answer's to change.
      if (!scope.isCurrent()) return;
      // The list shows without it at once, not only after its next load; the page returns to
      // the list with it (above).
      useNotificationListStore.getState().removeItem(id);
      void useNotificationUnreadStore.getState().refresh();
    } catch (failure) {
      if (!mounted.current) return;
      setError(apiErrorText(failure, 'notifications.deleteFailed'));
      setDeleting(false);
    }
  }, [confirmDelete, id, mounted]);

  // On a narrow phone the link is an arrow, so it never cuts the page's title.
  const back = (
    <Link
      to={LIST_PATH}
      title={t('notifications.backToList')}
      className="flex min-h-9 shrink-0 items-center gap-1 text-xs text-vel-muted underline-offset-4 hover:text-vel-text hover:underline max-sm:min-w-9 max-sm:justify-center"
    >
      <ArrowLeft aria-hidden="true" size={16} className="shrink-0" />
      <span className="max-sm:sr-only">{t('notifications.backToList')}</span>
    </Link>
  );

  return (
    <BoardPanel variant="plain" headerTitle={t('notifications.detail')} headerExtra={back}>
      {loading ? (
        <p className="py-12 text-center text-sm text-vel-muted">{t('common.loading')}</p>
      ) : item ? (
        <>
          {error && <p role="alert" className="mb-3 text-sm text-vel-danger">{error}</p>}
          <NotificationDetailCard
            item={item}
            marking={false}
            deleting={deleting}
            onMarkRead={() => undefined}
            onDelete={() => void onDelete()}
            takeFocus={takeFocus}
          />
        </>
      ) : (
        <div className="flex flex-col items-start gap-3 py-8">
          <p role="alert" className="text-sm text-vel-danger">{error || t('common.loadFailed')}</p>
          <Link to={LIST_PATH} className={buttonClassNames('outline', 'sm')}>
            {t('notifications.backToList')}
          </Link>
        </div>
      )}
    </BoardPanel>
  );
}
