// The two route guards. Both read the session token at every render, so clearing the session
// anywhere sends a signed-in page to the sign-in screen.
import { useState, type ReactNode } from 'react';
import { Navigate, useLocation } from 'react-router';
import { create } from 'zustand';
import { useSignInCompleting } from '../auth/signInHold';
import { useSessionStore } from '../session/useSessionStore';

/** Router state handed to the sign-in page: the path to return to. */
export interface SignInReturnState {
  from: string;
}

const SIGNED_IN_HOME = '/app/home';

/** Where a page that needs a session sends a visitor without one: sign-in, told the path (not the query). */
export function signInRedirect(pathname: string): { pathname: string; state: SignInReturnState } {
  return { pathname: '/login', state: { from: pathname } };
}

/** The session that the user ended themselves (a sign-out, "End session"). */
const useEndedSessionStore = create<{ token: string | null }>()(() => ({ token: null }));

/** Notes, before the session of `token` is cleared, that the user chose to end it. */
export function noteSessionEndedByUser(token: string | null): void {
  useEndedSessionStore.setState({ token });
}

/**
 * Renders its children with a session; otherwise the sign-in page, remembering the path (not the
 * query). A page whose session the user ended is no place to return to: the sign-out's own
 * navigation may land only after the cleared session has been drawn here, and must not find the
 * page kept as the way back.
 */
export function RequireAuth({ children }: { children?: ReactNode }) {
  const token = useSessionStore((state) => state.token);
  const endedByUser = useEndedSessionStore((state) => state.token);
  const { pathname } = useLocation();
  // The session the page was last shown with, still known once it has ended.
  const [shownWith, setShownWith] = useState(token);
  if (token !== null && token !== shownWith) setShownWith(token);
  if (!token) {
    const left = shownWith !== null && shownWith === endedByUser;
    const { pathname: to, state } = signInRedirect(pathname);
    return <Navigate to={to} replace state={left ? undefined : state} />;
  }
  return <>{children}</>;
}

function returnPath(state: unknown): string | null {
  if (state === null || typeof state !== 'object') return null;
  const from = (state as Partial<SignInReturnState>).from;
  return typeof from === 'string' && from !== '' ? from : null;
}

/**
 * Renders its children without a session; with one, goes back where the user came from or home.
 * A sign-in completed on the page itself keeps the page until its own navigation lands, so no
 * other route starts loading in between.
 */
export function GuestOnly({ children }: { children?: ReactNode }) {
  const token = useSessionStore((state) => state.token);
  const completing = useSignInCompleting(token);
  const { state } = useLocation();
  if (token && !completing) return <Navigate to={returnPath(state) ?? SIGNED_IN_HOME} replace />;
  return <>{children}</>;
}
