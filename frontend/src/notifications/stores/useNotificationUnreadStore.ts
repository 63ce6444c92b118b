// The unread count the whole page shares: the shells' badges, the tray and the notification pages.
import { create } from 'zustand';
import { fetchUnreadCount } from '../api/notificationsApi';
import { captureSessionScope } from '../utils/sessionScope';

export interface NotificationUnreadStore {
  /** Never below 0. */
  count: number;
  /** Asks the service; without a session the count becomes 0. A failure keeps the count. */
  refresh(): Promise<void>;
  reset(): void;
  applyDelta(delta: number): void;
}

// Only the newest refresh's answer counts: an older one may predate a read that a later refresh
// already reflects.
let latestRefresh = 0;

export const useNotificationUnreadStore = create<NotificationUnreadStore>()((set, get) => ({
  count: 0,

  async refresh() {
    latestRefresh += 1;
    const ticket = latestRefresh;
    const scope = captureSessionScope();
    if (!scope.token) {
      set({ count: 0 });
      return;
    }
    let count: number;
    try {
      count = await fetchUnreadCount();
    } catch {
      return;
    }
    // An answer for a session that has since ended would bring back the old account's count.
    if (scope.isCurrent() && ticket === latestRefresh) set({ count });
  },

  reset() {
    set({ count: 0 });
  },

  applyDelta(delta) {
    set({ count: Math.max(0, get().count + delta) });
  },
}));
