// The one end of every sign-in: store the session, speak the user's language, ask where to
// land and go there.
import { useEffect, useRef } from 'react';
import { useNavigate, type NavigateFunction } from 'react-router';
import { useViewStay } from '../hooks/viewStay';
import { resolveLandingRoute } from './landingRoute';
import { changeLocale } from '../i18n/i18n';
import { toSessionUser, type AuthResult } from '../session/authSession';
import { markSignInUnderway } from '../session/signInUnderway';
import { useSessionStore } from '../session/useSessionStore';
import { holdGuestPages, releaseGuestPages } from './signInHold';

/** Sends a sign-in request and completes the sign-in with its answer. */
export type SignIn = (request: () => Promise<AuthResult>, returnPath?: string) => Promise<void>;

/**
 * A failure in any step reaches the caller. `shown` tells whether the page that signed in is still
 * the one shown. A sign-in answered after the user left that page signs nobody in: its session
 * would make the guest-only guard move them off the page they went to. A user who leaves while the
 * landing decision runs is signed in already and stays where they went.
 */
export async function completeSignIn(
  result: AuthResult,
  returnPath: string | undefined,
  navigate: NavigateFunction,
  shown: () => boolean = () => true,
): Promise<void> {
  if (!shown()) return;
  const user = toSessionUser(result);
  holdGuestPages(result.access_token);
  try {
    useSessionStore.getState().setSession(result.access_token, user);
    await changeLocale(user.locale);
    const target = await resolveLandingRoute(returnPath);
    if (shown()) navigate(target, { replace: true });
  } catch (error) {
    releaseGuestPages(result.access_token);
    throw error;
  }
}

/**
 * Runs a sign-in the user asked for: sends `request`, then completes the sign-in with its answer.
 * While the answer is out the sign-in is underway: the shell's stored session is not restored
 * over it and the guest-only pages stay, so the user's own sign-in decides where they land.
 * Leaving the page ends that, and its answer then signs nobody in.
 */
export function useSignIn(): SignIn {
  const navigate = useNavigate();
  const view = useViewStay();
  const started = useRef<string | null>(null);
  // Leaving the page ends the hold of its sign-in on the guest-only pages: the guard then treats
  // the signed-in user as it treats any, when they leave, not when the landing decision answers.
  useEffect(
    () => () => {
      if (started.current !== null) releaseGuestPages(started.current);
    },
    [],
  );
  return async (request, returnPath) => {
    const stay = view.current;
    const shown = () => !stay.over;
    const end = markSignInUnderway();
    // A sign-in still out stops counting as the user's once the page is left.
    void stay.ended.then(end);
    try {
      const result = await request();
      if (shown()) started.current = result.access_token;
      await completeSignIn(result, returnPath, navigate, shown);
    } finally {
      end();
    }
  };
}
