// The unread count the whole page shares: the shells' badges, the tray and the notification pages.
import { create } from 'zustand';
import { fetchUnreadCount } from '../api/notificationsApi';
import { captureSessionScope, type SessionScope } from '../utils/sessionScope';

export interface NotificationUnreadStore {
  /** Never below 0. */
  count: number;
  /** Asks the service; without a session the count becomes 0. A failure keeps the count. */
  refresh(): Promise<void>;
  reset(): void;
  applyDelta(delta: number): void;
  /**
   * Shows a count the page knows from what it just did (every notification read); an answer to a
   * refresh asked before counts for nothing, since the service read it before that.
   */
  settle(count: number): void;
}

// Refreshes overlap (the runtime, the shells' timer, the pages). An answer counts only once no
// newer refresh is still out, since it may predate a read that a newer answer reflects; when the
// newer ones fail, the newest answer that succeeded since the last one shown still counts.
let issued = 0;
let shown = 0;
const out = new Set<number>();
let waiting: { ticket: number; count: number; scope: SessionScope } | null = null;

/** The waiting answer, once no newer refresh can still answer. */
function settled(): number | null {
  if (!waiting) return null;
  const { ticket, count, scope } = waiting;
  if ([...out].some((other) => other > ticket)) return null;
  waiting = null;
  // An answer for a session that has since ended would bring back the old account's count.
  if (ticket <= shown || !scope.isCurrent()) return null;
  shown = ticket;
  return count;
}

export const useNotificationUnreadStore = create<NotificationUnreadStore>()((set, get) => ({
  count: 0,

  async refresh() {
    issued += 1;
    const ticket = issued;
    const scope = captureSessionScope();
    if (!scope.token) {
      shown = ticket;
      set({ count: 0 });
      return;
    }
    out.add(ticket);
    try {
      const count = await fetchUnreadCount();
      if (ticket > shown && ticket > (waiting?.ticket ?? 0)) waiting = { ticket, count, scope };
    } catch {
      // The count stays, unless an older answer was waiting for this one.
    } finally {
      out.delete(ticket);
    }
    const count = settled();
    if (count !== null) set({ count });
  },

  reset() {
    set({ count: 0 });
  },

  applyDelta(delta) {
    set({ count: Math.max(0, get().count + delta) });
  },

  settle(count) {
    issued += 1;
    shown = issued;
    waiting = null;
    set({ count: Math.max(0, count) });
  },
}));
