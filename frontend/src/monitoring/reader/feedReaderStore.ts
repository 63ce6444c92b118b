// The one feed reader of the application: which item it shows, for which monitor.
import { create } from 'zustand';

export interface FeedReaderState {
  open: boolean;
  feedItemId: string | null;
  monitorId: string | null;
  openReader: (feedItemId: string, monitorId?: string | null) => void;
  closeReader: () => void;
}

export const useFeedReaderStore = create<FeedReaderState>()((set) => ({
  open: false,
  feedItemId: null,
  monitorId: null,
  openReader: (feedItemId, monitorId = null) => set({ open: true, feedItemId, monitorId: monitorId ?? null }),
  closeReader: () => set({ open: false, feedItemId: null, monitorId: null }),
}));
