// While a sign-in completes, the guest-only pages must not leave on their own: the session
// is stored before the landing decision is known, and an early redirect would start loading
// a route that the final navigation then replaces. Before that, while the user waits for the
// answer, they stay whatever session appears (the shell's stored one, say): the sign-in the
// user asked for decides where they go.
import { useEffect } from 'react';
import { create } from 'zustand';
import { useSignInUnderway } from '../session/signInUnderway';

interface SignInHoldState {
  /** The token whose sign-in is being completed, or null. */
  token: string | null;
}

export const useSignInHoldStore = create<SignInHoldState>()(() => ({ token: null }));

/** Keeps the guest-only pages in place while the session of `token` lands. */
export function holdGuestPages(token: string): void {
  useSignInHoldStore.setState({ token });
}

/** Ends the hold; given a token, only the hold of that token's sign-in. */
export function releaseGuestPages(token?: string): void {
  if (token !== undefined && useSignInHoldStore.getState().token !== token) return;
  useSignInHoldStore.setState({ token: null });
}

/**
 * For the guest-only guard: whether its page stays with the session of `token`, because a sign-in
 * is still out or the sign-in of `token` completes. The hold ends when the guarded page goes
 * away, that is once the final navigation has been rendered, so the guard never redirects in
 * between.
 */
export function useSignInCompleting(token: string | null): boolean {
  const held = useSignInHoldStore((state) => state.token);
  const underway = useSignInUnderway();
  useEffect(() => () => releaseGuestPages(), []);
  return token !== null && (held === token || underway);
}
