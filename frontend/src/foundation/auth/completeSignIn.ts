// The one end of every sign-in: store the session, speak the user's language, ask where to
// land and go there.
import { useCallback } from 'react';
import { useNavigate, type NavigateFunction } from 'react-router';
import { resolveLandingRoute } from './landingRoute';
import { changeLocale } from '../i18n/i18n';
import { toSessionUser, type AuthResult } from '../session/authSession';
import { useSessionStore } from '../session/useSessionStore';
import { holdGuestPages, releaseGuestPages } from './signInHold';

export type CompleteSignIn = (result: AuthResult, returnPath?: string) => Promise<void>;

/** A failure in any step reaches the caller. */
export async function completeSignIn(
  result: AuthResult,
  returnPath: string | undefined,
  navigate: NavigateFunction,
): Promise<void> {
  const user = toSessionUser(result);
  holdGuestPages(result.access_token);
  try {
    useSessionStore.getState().setSession(result.access_token, user);
    await changeLocale(user.locale);
    const target = await resolveLandingRoute(returnPath);
    navigate(target, { replace: true });
  } catch (error) {
    releaseGuestPages();
    throw error;
  }
}

export function useCompleteSignIn(): CompleteSignIn {
  const navigate = useNavigate();
  return useCallback((result, returnPath) => completeSignIn(result, returnPath, navigate), [navigate]);
}
