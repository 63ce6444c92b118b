// Ties an answer to the account that asked for it: an answer that arrives after a sign-out, or
// after another account signed in, belongs to a session that is gone and must not be applied.
// A new token for the same user (a password change, the desktop restore putting a stored token of
// that user in place) is the same account: its answers still land.
import { captureSignedInUser } from '../../foundation/session/signedInUser';
import { useSessionStore } from '../../foundation/session/useSessionStore';

export interface SessionScope {
  /** The token the request was sent with; null without a session. */
  readonly token: string | null;
  /** Whether the account that sent the request is still signed in, in the same session. */
  isCurrent(): boolean;
}

let endedSessions = 0;

/** Marks the current session as ended; every scope captured before stops being current. */
export function endSessionScopes(): void {
  endedSessions += 1;
}

export function captureSessionScope(): SessionScope {
  const token = useSessionStore.getState().token;
  const sameUser = captureSignedInUser();
  const ended = endedSessions;
  return {
    token,
    // A sign-out ends the scope even when the same user signs in again before the answer.
    isCurrent: () => ended === endedSessions && sameUser(),
  };
}
