// "/app/notifications": notifications by monitor and thread. On the desktop the selected one
// ("n" in the address) shows beside the list; on a phone a row opens its own page.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import { useScrollMemory } from '../../foundation/frame/useScrollMemory';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { useUnreadCount } from '../hooks/useUnreadCount';
import { isDeleting, useNotificationListStore } from '../stores/useNotificationListStore';
import { findThreadOf, groupNotificationThreads, type ReadFilter, type TypeFilter } from '../threads/notificationThreads';
import { notificationFocusOf, notificationPath } from '../utils/openNotification';
import { NotificationDetailPane } from './NotificationDetailPane';
import { NotificationFilterBar } from './NotificationFilterBar';
import { NotificationList } from './NotificationList';
import { NotificationsHeader } from './NotificationsHeader';
import { loadNotificationList } from './notificationListLoad';
import { useDetailCopy } from './useDetailCopy';
import { useListActions } from './useListActions';
import { useLiveNotifications } from './useLiveNotifications';
import { useNotificationSelection } from './useNotificationSelection';
import { useThreadReader } from './useThreadReader';

const threadHolding = (id: string) => findThreadOf(groupNotificationThreads(useNotificationListStore.getState().items), id);

export function NotificationsPage() {
  const { t } = useTranslation();
  const layout = useLayoutMode();
  const listPane = useScrollMemory<HTMLDivElement>('notification-list');
  const desktop = layout === 'desktop';
  const navigate = useNavigate();
  const location = useLocation();
  const [read, setRead] = useState<ReadFilter>('all');
  const [type, setType] = useState<TypeFilter>('all');
  const [grouped, setGrouped] = useState(true);
  const items = useNotificationListStore((state) => state.items);
  const deletingIds = useNotificationListStore((state) => state.deletingIds);
  const selection = useNotificationSelection();
  const { selectedId, select } = selection;
  const detail = useDetailCopy(selectedId, layout);
  const listRef = useRef<HTMLDivElement>(null);
  const paneRef = useRef<HTMLDivElement>(null);
  const mounted = useMountedRef();
  const actions = useListActions(selection, detail, layout, { list: listRef, pane: paneRef });
  const readThread = useThreadReader(detail.markRead);
  // A row picked on the desktop is read at once, while "n" names it only with the router's next
  // drawing: until then its thread is the one pinned, so under the unread filter its row never
  // leaves the list for a drawing (and comes back as a new element, the keyboard on the body).
  const [picked, setPicked] = useState<{ id: string; from: string | null } | null>(null);
  const pinnedId = picked !== null && picked.from === selectedId ? picked.id : selectedId;
  useUnreadCount(0);
  useLiveNotifications();

  useEffect(() => {
    void loadNotificationList(useNotificationListStore.getState().items.length === 0 ? 'initial' : 'refresh');
  }, []);

  // Back from deleting on the detail page, the keyboard starts in the list.
  const focusList = (location.state as { focusList?: boolean } | null)?.focusList === true;
  useLayoutEffect(() => {
    if (focusList) listRef.current?.focus();
  }, [focusList]);

  // The open thread stays read on the desktop, also when a new notification joins it.
  useEffect(() => {
    if (desktop && selectedId) readThread(threadHolding(selectedId));
  }, [desktop, selectedId, items, readThread]);

  const onSelect = useCallback(
    (id: string) => {
      if (desktop) setPicked({ id, from: selectedId });
      readThread(threadHolding(id));
      if (desktop) select(id);
      else navigate(notificationPath(id));
    },
    [desktop, navigate, readThread, select, selectedId],
  );

  // The list, scrolled where the user left it, when the control that had the keyboard goes.
  const listTakesKeyboard = () => {
    if (mounted.current) listRef.current?.focus({ preventScroll: true });
  };

  const list = (
    <div ref={listRef} tabIndex={-1} className="flex min-h-0 flex-col gap-3 outline-none">
      <NotificationFilterBar
        read={read}
        type={type}
        grouped={grouped}
        compact={!desktop}
        onRead={setRead}
        onType={setType}
        onGrouped={setGrouped}
      />
      <NotificationList
        read={read}
        type={type}
        grouped={grouped}
        compact={!desktop}
        selectedId={selectedId}
        pinnedId={pinnedId}
        deletingIds={deletingIds}
        onSelect={onSelect}
        onRetry={() => void loadNotificationList('initial')}
      />
    </div>
  );

  return (
    <div className={mergeClassNames('flex min-h-full flex-col', desktop && 'home-linen-weave h-full')}>
      <BoardPanel
        variant="plain"
        headerTitle={t('notifications.title')}
        headerExtra={
          <NotificationsHeader
            desktop={desktop}
            markingAll={actions.markingAll}
            onMarkAllRead={() => void actions.markAllRead()}
            onMarkAllGone={listTakesKeyboard}
          />
        }
      >
        {desktop ? (
          // Beside the rail the detail pane can be left a few words wide: it then keeps less
          // spacing from its rule, and the card in it sizes its heading by the pane's width.
          <div className="@container flex min-h-0 flex-1 gap-8">
            <div ref={listPane} className="flex min-h-0 w-[clamp(20rem,40%,28rem)] shrink-0 flex-col overflow-y-auto">
              {list}
            </div>
            <div
              ref={paneRef}
              className="brief-slip-rule @container min-h-0 min-w-0 flex-1 overflow-y-auto border-t-0 border-l-[1.25px] border-dashed border-l-[rgb(42_24_16/0.28)] pl-8 @max-lg:pl-4"
            >
              <NotificationDetailPane
                detail={detail}
                marking={actions.markingId !== null && actions.markingId === detail.item?.id}
                deleting={isDeleting(detail.item?.id, { deletingIds })}
                onMarkRead={(id) => void actions.markOneRead(id)}
                onDelete={(id) => void actions.remove(id)}
                focusId={notificationFocusOf(location.state)}
              />
            </div>
          </div>
        ) : (
          list
        )}
      </BoardPanel>
    </div>
  );
}
