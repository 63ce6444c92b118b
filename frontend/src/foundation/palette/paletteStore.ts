import { create } from 'zustand';

export interface CommandPaletteState {
  open: boolean;
  query: string;
  openPalette: () => void;
  closePalette: () => void;
  /** Closing empties the query; opening keeps it. */
  toggle: () => void;
  setQuery: (query: string) => void;
}

export const useCommandPaletteStore = create<CommandPaletteState>()((set) => ({
  open: false,
  query: '',
  openPalette: () => set({ open: true, query: '' }),
  closePalette: () => set({ open: false, query: '' }),
  toggle: () => set((state) => (state.open ? { open: false, query: '' } : { open: true })),
  setQuery: (query) => set({ query }),
}));
