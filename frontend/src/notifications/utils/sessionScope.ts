// Ties an answer to the session that asked for it: an answer that arrives after a sign-out, or
// after another account signed in, belongs to a session that is gone and must not be applied.
import { useSessionStore } from '../../foundation/session/useSessionStore';

export interface SessionScope {
  /** The token the request was sent with; null without a session. */
  readonly token: string | null;
  /** Whether the session that sent the request is still the current one. */
  isCurrent(): boolean;
}

let endedSessions = 0;

/** Marks the current session as ended; every scope captured before stops being current. */
export function endSessionScopes(): void {
  endedSessions += 1;
}

export function captureSessionScope(): SessionScope {
  const token = useSessionStore.getState().token;
  const ended = endedSessions;
  return {
    token,
    isCurrent: () => ended === endedSessions && useSessionStore.getState().token === token,
  };
}
