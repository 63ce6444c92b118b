// The notification list of the notification pages. It outlives the pages, so a return to the list
// shows what was loaded last while it reloads; it is emptied when the session ends.
import { create } from 'zustand';
import type { NotificationItem } from '../api/notificationTypes';

/** The query parameter of "/app/notifications" that holds the selected notification. */
export const SELECTED_NOTIFICATION_PARAM = 'n';

export interface NotificationListFields {
  selectedId: string | null;
  items: NotificationItem[];
  total: number;
  initialLoading: boolean;
  refreshing: boolean;
  error: string | null;
  /**
   * Ids marked read here whose read request the service refused: the next list load takes the
   * service's own `readAt` for them instead of keeping the local mark.
   */
  unconfirmedReadIds: string[];
  /**
   * Ids that left the list through `removeItem` (the service confirmed their deletion), newest
   * last. A copy of one shown elsewhere (the desktop pane, a phone's page) goes with it, and no
   * answer brings one back.
   */
  removedIds: string[];
  /**
   * Ids that `upsertItem` put first as new (a push, the reconnection's merge), oldest first. A
   * load notes how many there were when it was asked; those that came since stay on its answer.
   */
  arrivals: string[];
  /**
   * Ids whose deletion is out, whichever visit or page asked: their Delete shows busy wherever
   * they are shown again meanwhile.
   */
  deletingIds: string[];
}

export interface NotificationListStore extends NotificationListFields {
  setSelectedId(id: string | null): void;
  /** `total` changes only when a number is given. */
  setItems(items: NotificationItem[], total?: number): void;
  /**
   * Merges over the held item with the same id, else puts the item first, counts it and notes it
   * among the arrivals. A removed notification is not taken back.
   */
  upsertItem(item: NotificationItem): void;
  patchItem(id: string, fields: Partial<NotificationItem>): void;
  /**
   * Drops the item and counts it off the total, loaded or not (the total is the service's), and
   * notes its id among the removed ones.
   */
  removeItem(id: string): void;
  setInitialLoading(flag: boolean): void;
  setRefreshing(flag: boolean): void;
  setError(text: string | null): void;
  noteUnconfirmedRead(id: string): void;
  /** Forgets the given ids once a load has taken the service's value for them. */
  forgetUnconfirmedReads(ids: readonly string[]): void;
  /** Notes the deletion of `id` as out (true) or done (false). */
  setDeleting(id: string, deleting: boolean): void;
  reset(): void;
}

const INITIAL: NotificationListFields = {
  selectedId: null,
  items: [],
  total: 0,
  initialLoading: true,
  refreshing: false,
  error: null,
  unconfirmedReadIds: [],
  removedIds: [],
  arrivals: [],
  deletingIds: [],
};

export const useNotificationListStore = create<NotificationListStore>()((set) => ({
  ...INITIAL,

  setSelectedId: (selectedId) => set({ selectedId }),

  setItems: (items, total) => set((state) => ({ items, total: typeof total === 'number' ? total : state.total })),

  upsertItem: (item) =>
    set((state) => {
      // An answer asked for before the deletion, arriving after it.
      if (state.removedIds.includes(item.id)) return {};
      const index = state.items.findIndex((held) => held.id === item.id);
      if (index < 0) return { items: [item, ...state.items], total: state.total + 1, arrivals: [...state.arrivals, item.id] };
      const items = [...state.items];
      items[index] = { ...items[index], ...item };
      return { items };
    }),

  patchItem: (id, fields) =>
    set((state) => {
      if (!state.items.some((held) => held.id === id)) return {};
      return { items: state.items.map((held) => (held.id === id ? { ...held, ...fields } : held)) };
    }),

  removeItem: (id) =>
    set((state) => ({
      items: state.items.filter((held) => held.id !== id),
      total: Math.max(0, state.total - 1),
      selectedId: state.selectedId === id ? null : state.selectedId,
      removedIds: state.removedIds.includes(id) ? state.removedIds : [...state.removedIds, id],
    })),

  setInitialLoading: (initialLoading) => set({ initialLoading }),
  setRefreshing: (refreshing) => set({ refreshing }),
  setError: (error) => set({ error }),
  noteUnconfirmedRead: (id) =>
    set((state) => (state.unconfirmedReadIds.includes(id) ? {} : { unconfirmedReadIds: [...state.unconfirmedReadIds, id] })),
  forgetUnconfirmedReads: (ids) =>
    set((state) => {
      if (ids.length === 0) return {};
      const done = new Set(ids);
      return { unconfirmedReadIds: state.unconfirmedReadIds.filter((id) => !done.has(id)) };
    }),
  setDeleting: (id, deleting) =>
    set((state) => {
      if (state.deletingIds.includes(id) === deleting) return {};
      return { deletingIds: deleting ? [...state.deletingIds, id] : state.deletingIds.filter((held) => held !== id) };
    }),
  reset: () => set({ ...INITIAL }),
}));

/** The selected id of a query value: its trimmed text, or null when that is empty. */
export function selectedIdFromQuery(value: string | null | undefined): string | null {
  const trimmed = (value ?? '').trim();
  return trimmed === '' ? null : trimmed;
}

/** Whether the deletion of the notification `id` is out. */
export function isDeleting(id: string | null | undefined, state: Pick<NotificationListFields, 'deletingIds'> = useNotificationListStore.getState()): boolean {
  return typeof id === 'string' && state.deletingIds.includes(id);
}

/** Whether the notification `id` has left the list through a deletion. */
export function wasRemoved(id: string | null, state: Pick<NotificationListFields, 'removedIds'> = useNotificationListStore.getState()): boolean {
  return id !== null && state.removedIds.includes(id);
}
