// Loading the notification list into the store. Overlapping loads are ordered: only the newest
// one's answer, error and flag reset count, so two quick reloads answered in reverse order leave
// the newer answer. An answer meets what happened while it was out as `listAfterLoad` says.
import { fetchNotifications } from '../api/notificationsApi';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { captureSessionScope } from '../utils/sessionScope';
import { listAfterLoad } from './loadedPage';
import { loadErrorText, NOTIFICATION_LIST_PAGE_SIZE } from './listRules';

export type ListLoadMode = 'initial' | 'refresh';

// Shared by every mount of the page: a load begun before the page was left and entered again
// still counts as older than the new visit's loads.
let latestLoad = 0;

export async function loadNotificationList(mode: ListLoadMode): Promise<void> {
  latestLoad += 1;
  const ticket = latestLoad;
  const scope = captureSessionScope();
  const list = useNotificationListStore.getState();
  const arrivalsAsked = list.arrivals.length;
  if (mode === 'initial') list.setInitialLoading(true);
  else list.setRefreshing(true);
  list.setError(null);
  // An answer for a session that has ended would bring the old account's list back; the newest
  // load still ends its loading state, whoever is signed in now.
  const newest = () => ticket === latestLoad;
  const current = () => newest() && scope.isCurrent();
  try {
    const page = await fetchNotifications(1, NOTIFICATION_LIST_PAGE_SIZE);
    if (current()) {
      const held = useNotificationListStore.getState();
      const { items, total } = listAfterLoad(page, held, arrivalsAsked);
      list.setItems(items, total);
      list.forgetUnconfirmedReads(held.unconfirmedReadIds);
    }
  } catch (error) {
    if (current()) list.setError(loadErrorText(error));
  }
  if (!newest()) return;
  list.setInitialLoading(false);
  list.setRefreshing(false);
  void useNotificationUnreadStore.getState().refresh();
}

