// Ties an answer to the user who asked for it: after a sign-out, or once another account has
// signed in, an answer about the earlier user has nobody to be applied to.
import { useSessionStore } from './useSessionStore';

/** Whether the signed-in user is still the one who was signed in when this was called. */
export function captureSignedInUser(): () => boolean {
  const id = useSessionStore.getState().user?.id ?? null;
  return () => id !== null && useSessionStore.getState().user?.id === id;
}
