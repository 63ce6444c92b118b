// Sign-ins the user is waiting for: from the press that sends one (or opens Google's account
// chooser) until its answer has been taken or refused, or its page has been left. Such a sign-in
// is newer than any stored session, so the session restored from the shell's file is not put in
// place meanwhile, and the guest-only pages stay where they are whatever session appears.
import { create } from 'zustand';

const useUnderwayStore = create<{ count: number }>()(() => ({ count: 0 }));

const step = (by: number) => useUnderwayStore.setState((state) => ({ count: state.count + by }));

/** Marks a sign-in as underway; the answer ends the mark (a second call does nothing). */
export function markSignInUnderway(): () => void {
  let ended = false;
  step(1);
  return () => {
    if (ended) return;
    ended = true;
    step(-1);
  };
}

export function isSignInUnderway(): boolean {
  return useUnderwayStore.getState().count > 0;
}

export function useSignInUnderway(): boolean {
  return useUnderwayStore((state) => state.count > 0);
}
