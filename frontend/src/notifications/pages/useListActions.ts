// The list page's confirmed actions: mark all read, mark one read and delete. Each changes what
// is shown only after the service agreed.
import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';
import type { LayoutMode } from '../../foundation/frame/useLayoutMode';
import { useLatest } from '../../foundation/hooks/useLatest';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { translate } from '../../foundation/i18n/i18n';
import { useViewConfirm } from '../../foundation/ui/ConfirmProvider';
import { rememberListSpot } from '../../foundation/ui/focusAfterRemoval';
import { focusedElement } from '../../foundation/ui/focusedElement';
import { tellLateFailure } from '../../foundation/ui/lateFailure';
import { deleteNotification, markAllNotificationsRead, markNotificationRead } from '../api/notificationsApi';
import { isDeleting, useNotificationListStore, wasRemoved, type NotificationListFields } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { findThreadOf, groupNotificationThreads, notificationHeadline } from '../threads/notificationThreads';
import { captureSessionScope } from '../utils/sessionScope';
import { apiErrorText, countUnread } from './listRules';
import { loadNotificationList } from './notificationListLoad';
import type { NotificationItem } from '../api/notificationTypes';
import type { DetailCopy } from './useDetailCopy';
import type { NotificationSelection } from './useNotificationSelection';

const refreshUnread = () => void useNotificationUnreadStore.getState().refresh();

/**
 * The question asked before a notification is deleted, on the list and on the detail page. It is
 * withdrawn once the view that asked is left or, given `shown`, once that changes.
 */
export function useConfirmDelete(shown?: string | null): () => Promise<boolean> {
  const { t } = useTranslation();
  const confirm = useViewConfirm(shown);
  return useCallback(
    () =>
      confirm({
        title: t('notifications.delete'),
        description: t('notifications.deleteConfirm'),
        confirmText: t('common.delete'),
        danger: true,
      }),
    [confirm, t],
  );
}

/**
 * How a refused deletion of `id` is told: not at all when the notification has left the list
 * meanwhile (a second deletion of one already gone answers 404), above the list or on the page
 * when the user is still where they asked (`shown`), else as a toast naming the notification.
 */
export function tellDeleteFailure(id: string, error: unknown, shown: boolean, subject: string | null, showHere: (text: string) => void): void {
  if (error instanceof ApiError && error.status === 404 && wasRemoved(id)) return;
  if (shown) showHere(apiErrorText(error, 'notifications.deleteFailed'));
  else tellLateFailure({ actionKey: 'notifications.deleteFailed', subject, error });
}

/** The headline of the held notification `id` (else of `copy`, when it is that one), to name it in a toast. */
export function headlineOf(id: string, copy?: NotificationItem | null): string | null {
  const item = useNotificationListStore.getState().items.find((held) => held.id === id) ?? (copy?.id === id ? copy : null);
  return item ? notificationHeadline(item) : null;
}

/** The list's rows; each carries the id of the notification it shows. */
export const NOTIFICATION_ROW_SELECTOR = '[data-notification-id]';

/** The row of the thread that holds `id`, compared by value, never through a selector. */
function rowOf(list: HTMLElement | null, id: string): HTMLElement | null {
  if (!list) return null;
  const thread = findThreadOf(groupNotificationThreads(useNotificationListStore.getState().items), id);
  const ids = new Set(thread ? thread.items.map((item) => item.id) : [id]);
  const rows = Array.from(list.querySelectorAll<HTMLElement>(NOTIFICATION_ROW_SELECTOR));
  return rows.find((row) => row.dataset.notificationId === id) ?? rows.find((row) => ids.has(row.dataset.notificationId ?? '')) ?? null;
}

/**
 * Whether the keyboard is still where the deletion of the notification of `row` left it: on that
 * row, on the list itself, in the pane whose Delete was pressed, or nowhere. Taken elsewhere on
 * the page (another row, the filters, the header, the navigation), it stays there.
 */
function keyboardStayed(list: HTMLElement | null, pane: HTMLElement | null, row: HTMLElement | null): boolean {
  const at = focusedElement();
  return !at || at === list || Boolean(pane?.contains(at)) || Boolean(row?.contains(at));
}

/** The parts of the page a deletion may move the keyboard from or to. */
export interface ListPlaces {
  /** The list with its filters; it holds the keyboard when no row can. */
  list: RefObject<HTMLElement | null>;
  /** The desktop's detail pane. */
  pane: RefObject<HTMLElement | null>;
}

export interface ListActions {
  /** The notification whose "Mark read" is out, or null. */
  markingId: string | null;
  /** "Mark all read" is out. */
  markingAll: boolean;
  markAllRead(): Promise<void>;
  markOneRead(id: string): Promise<void>;
  remove(id: string): Promise<void>;
}

/** Clears a per-notification flag only when it still names `id`, not a later one. */
const unless = (id: string) => (current: string | null) => (current === id ? null : current);

export function useListActions(
  selection: NotificationSelection,
  detail: DetailCopy,
  layout: LayoutMode,
  places: ListPlaces,
): ListActions {
  const { selectedId, select } = selection;
  const { list: listRef, pane: paneRef } = places;
  const confirmDelete = useConfirmDelete(selectedId);
  // Answers come after the page may have been left or another notification picked: the shared
  // stores take them, but only the page still shown, on the notification still shown, moves
  // the selection or the keyboard. An answer for a session that has ended since (a sign-out,
  // another account) changes nothing: the list now is another account's.
  const mounted = useMountedRef();
  const shown = useLatest({ selectedId, layout, copy: detail.item });
  const [markingId, setMarkingId] = useState<string | null>(null);
  const [markingAll, setMarkingAll] = useState(false);
  // Also a ref, so two presses within one drawing cannot both send.
  const markAllOut = useRef(false);
  const { patch } = detail;

  const markAllRead = useCallback(async () => {
    if (markAllOut.current) return;
    markAllOut.current = true;
    setMarkingAll(true);
    const list = useNotificationListStore.getState();
    // What was held when the user asked is marked at once. The service marked what it held when
    // it ran, which may include one pushed meanwhile, or not: the list is loaded again, so its
    // rows and the unread count follow the service (read marks set here since are kept).
    const asked = new Set(list.items.filter((item) => !item.readAt).map((item) => item.id));
    const scope = captureSessionScope();
    try {
      await markAllNotificationsRead();
      if (!scope.isCurrent()) return;
      const now = new Date().toISOString();
      const { items } = useNotificationListStore.getState();
      const marked = items.map((item) => (item.readAt || !asked.has(item.id) ? item : { ...item, readAt: now }));
      list.setItems(marked);
      // The badge says what the header says, and a count the service read before it ran is
      // never shown over it, even when the refreshes after it fail.
      useNotificationUnreadStore.getState().settle(countUnread(marked));
      void loadNotificationList('refresh');
    } catch (error) {
      if (!scope.isCurrent()) return;
      if (mounted.current) list.setError(apiErrorText(error, 'notifications.operationFailed'));
      else tellLateFailure({ actionKey: 'notifications.operationFailed', subject: translate('notifications.markAllRead'), error });
    } finally {
      markAllOut.current = false;
      setMarkingAll(false);
    }
  }, [mounted]);

  const markOneRead = useCallback(
    async (id: string) => {
      setMarkingId(id);
      const scope = captureSessionScope();
      try {
        await markNotificationRead(id);
        if (!scope.isCurrent()) return;
        const now = new Date().toISOString();
        useNotificationListStore.getState().patchItem(id, { readAt: now });
        // The copy takes it only while it still is this notification.
        patch(id, { readAt: now });
        refreshUnread();
      } catch (error) {
        if (!scope.isCurrent()) return;
        if (mounted.current) useNotificationListStore.getState().setError(apiErrorText(error, 'notifications.markReadFailed'));
        else tellLateFailure({ actionKey: 'notifications.markReadFailed', subject: headlineOf(id, shown.current.copy), error });
      } finally {
        setMarkingId(unless(id));
      }
    },
    [mounted, patch, shown],
  );

  // Deletions whose selection and keyboard this page moved itself; the rule below leaves them be.
  const followed = useRef(new Set<string>());

  const remove = useCallback(
    async (id: string) => {
      // Its deletion is out already, asked on an earlier visit or on a phone's page.
      if (isDeleting(id) || !(await confirmDelete())) return;
      const list = useNotificationListStore.getState();
      const subject = headlineOf(id, shown.current.copy);
      list.setDeleting(id, true);
      list.setError(null);
      const scope = captureSessionScope();
      const stillShown = () => mounted.current && shown.current.selectedId === id;
      try {
        await deleteNotification(id);
        if (!scope.isCurrent()) return;
        // Left, or another notification picked meanwhile: the list loses it all the same, but the
        // keyboard, the selection and the pane stay where the user is.
        const moves = stillShown();
        if (moves) followed.current.add(id);
        const firstOther = useNotificationListStore.getState().items.find((item) => item.id !== id)?.id ?? null;
        const row = rowOf(listRef.current, id);
        const spot =
          moves && keyboardStayed(listRef.current, paneRef.current, row)
            ? rememberListSpot(listRef.current, NOTIFICATION_ROW_SELECTOR, row)
            : null;
        flushSync(() => {
          list.removeItem(id);
          list.setDeleting(id, false);
        });
        if (moves) {
          // The keyboard moves on to the neighbouring row (its own while the thread stays), not
          // to the page body or the next card's Delete; on the desktop the selection goes with
          // it, so the detail pane shows the row the keyboard is on. Without a row left in view,
          // or with the keyboard elsewhere, the first other held notification.
          const landed = spot?.restore() ?? null;
          select(shown.current.layout === 'desktop' ? (landed?.dataset.notificationId ?? firstOther) : null);
        }
        refreshUnread();
      } catch (error) {
        if (scope.isCurrent()) tellDeleteFailure(id, error, stillShown(), subject, (text) => list.setError(text));
      } finally {
        list.setDeleting(id, false);
      }
    },
    [confirmDelete, listRef, mounted, paneRef, select, shown],
  );

  // Whether the selected notification had already left the list when it was selected (opened
  // again from its alert, its toast or an address): the pane shows its placeholder, and the
  // selection stays on what the user asked for. Noted in the commit that selects it, before the
  // rule below runs.
  const goneWhenSelected = useRef(false);
  useLayoutEffect(() => {
    goneWhenSelected.current = wasRemoved(selectedId);
  }, [selectedId]);

  // The selected notification left the list, while selected, through a deletion this page did
  // not follow (asked on an earlier visit or on a phone's page, answered once the user came back
  // to it): the selection moves on as after one asked here, to the first other held
  // notification, or "n" goes. The pane drops its copy at once (`useDetailCopy`).
  useLayoutEffect(() => {
    if (layout !== 'desktop' || selectedId === null || goneWhenSelected.current) return undefined;
    let moved = false;
    const follow = (state: NotificationListFields) => {
      if (moved || followed.current.has(selectedId) || !wasRemoved(selectedId, state)) return;
      moved = true;
      // A keyboard on the row or the card that go moves to the list, not to the page body.
      const at = focusedElement();
      const onRow = at?.closest<HTMLElement>(NOTIFICATION_ROW_SELECTOR)?.dataset.notificationId === selectedId;
      if (at && (onRow || paneRef.current?.contains(at))) listRef.current?.focus({ preventScroll: true });
      select(state.items[0]?.id ?? null);
    };
    follow(useNotificationListStore.getState());
    return useNotificationListStore.subscribe(follow);
  }, [layout, listRef, paneRef, select, selectedId]);

  return { markingId, markingAll, markAllRead, markOneRead, remove };
}
