// How the account page asks the client-update dialog for a check, and how
// the dialog tells the page that a check or a download is running.
import { create } from 'zustand';

export interface ClientUpdateState {
  /** Raised by one for every manual request; the dialog checks whenever it changes and is not 0. */
  checkNonce: number;
  /** A check or a download is running. */
  busy: boolean;
  requestManualCheck: () => void;
  setBusy: (busy: boolean) => void;
}

export const useClientUpdateStore = create<ClientUpdateState>()((set) => ({
  checkNonce: 0,
  busy: false,
  requestManualCheck: () => set((state) => ({ checkNonce: state.checkNonce + 1 })),
  setBusy: (busy) => set({ busy }),
}));
