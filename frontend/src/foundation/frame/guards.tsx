// The two route guards. Both read the session token at every render, so clearing the session
// anywhere sends a signed-in page to the sign-in screen.
import type { ReactNode } from 'react';
import { Navigate, useLocation } from 'react-router';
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

/** Renders its children with a session; otherwise the sign-in page, remembering the path (not the query). */
export function RequireAuth({ children }: { children?: ReactNode }) {
  const token = useSessionStore((state) => state.token);
  const { pathname } = useLocation();
  if (!token) {
    const { pathname: to, state } = signInRedirect(pathname);
    return <Navigate to={to} replace state={state} />;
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
