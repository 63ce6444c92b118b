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
import { isDeleting, SELECTED_NOTIFICATION_PARAM, useNotificationListStore, wasRemoved } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { captureSessionScope } from '../utils/sessionScope';
import { notificationFocusOf } from '../utils/openNotification';
import { apiErrorText } from './listRules';
import { headlineOf, tellDeleteFailure, useConfirmDelete } from './useListActions';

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
  // A deletion of it asked on an earlier visit of this page, or here, is still out.
  const deleting = useNotificationListStore((list) => isDeleting(id, list));
  // Deleted while this page shows it, here or from another page whose answer came meanwhile.
  // One opened again after its deletion (its alert, a toast, an address) shows the failure of
  // its load, as an unknown one does.
  const [goneAtOpening] = useState(() => wasRemoved(id));
  const removed = useNotificationListStore((list) => wasRemoved(id, list)) && !goneAtOpening;

  // A page whose notification is gone returns to the list, which takes the keyboard.
  useEffect(() => {
    if (removed && mounted.current) navigate(LIST_PATH, { replace: true, state: { focusList: true } });
  }, [mounted, navigate, removed]);

  useEffect(() => {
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
    if (isDeleting(id) || !(await confirmDelete())) return;
    const list = useNotificationListStore.getState();
    const subject = headlineOf(id, item);
    list.setDeleting(id, true);
    setError(null);
    const scope = captureSessionScope();
    try {
      await deleteNotification(id);
      // Another account's list and count are not this answer's to change.
      if (!scope.isCurrent()) return;
      // The list shows without it at once, not only after its next load; the page returns to
      // the list with it (above).
      list.removeItem(id);
      void useNotificationUnreadStore.getState().refresh();
    } catch (failure) {
      if (scope.isCurrent()) tellDeleteFailure(id, failure, mounted.current, subject, setError);
    } finally {
      list.setDeleting(id, false);
    }
  }, [confirmDelete, id, item, mounted]);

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
