// What a 401 answer does: it ends the session and, off the sign-in pages, reloads the
// sign-in page with the way back in "from".
import { useSessionStore } from '../session/useSessionStore';

const SIGN_IN_PATHS = ['/login', '/register', '/impersonate'];

/** How long a 401 waits for the shell's store file to drop the session before reloading. */
export const UNAUTHORIZED_MIRROR_WAIT_MS = 1500;

/** The page load; a seam of its own so tests can watch it. */
export const pageNavigation = {
  replace(url: string): void {
    window.location.replace(url);
  },
};

/** "/login?from=<path and query as one component>", or null on the sign-in pages. */
export function signInRedirectTarget(pathname: string, search: string): string | null {
  if (SIGN_IN_PATHS.some((prefix) => pathname.startsWith(prefix))) return null;
  return `/login?from=${encodeURIComponent(pathname + search)}`;
}

function within(promise: Promise<void>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    void promise.finally(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}

/**
 * Handles a 401 to a request that was sent with `sentToken` (null without a session).
 * An answer to an older token leaves a newer session alone. In the shell the reload
 * waits (bounded) until the store file no longer holds the session, or the reloaded
 * page would restore the revoked session from it.
 */
export async function handleUnauthorized(sentToken: string | null): Promise<void> {
  const session = useSessionStore.getState();
  if (session.token !== null && session.token !== sentToken) return;

  const target =
    typeof window === 'undefined' ? null : signInRedirectTarget(window.location.pathname, window.location.search);
  const mirrored = session.clear();
  if (target === null) return;
  await within(mirrored, UNAUTHORIZED_MIRROR_WAIT_MS);
  pageNavigation.replace(target);
}
