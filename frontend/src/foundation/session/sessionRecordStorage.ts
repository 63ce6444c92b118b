// Where the session record lives: local storage on every page, mirrored into the
// shell's store file inside the desktop shell.
import {
  buildSessionRecord,
  normalizeSessionUser,
  parseStoredSession,
  type AuthSession,
  type SessionUser,
} from './authSession';
import { mirrorSessionToDesktop, SESSION_STORAGE_KEY } from './sessionMirror';

export interface SessionState {
  token: string | null;
  user: SessionUser | null;
  impersonation: boolean;
}

export const sessionRecordStorage = {
  /** The valid stored record, or null (also when local storage is unavailable). */
  read(): AuthSession | null {
    try {
      return parseStoredSession(window.localStorage.getItem(SESSION_STORAGE_KEY));
    } catch {
      return null;
    }
  },

  /** Stores the record; the answer settles when the shell's file has followed. */
  write(record: AuthSession): Promise<void> {
    try {
      window.localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(record));
    } catch {
      // Storage unavailable: the session lasts for this page's life.
    }
    return mirrorSessionToDesktop(record);
  },

  /** Removes the record; the answer settles when the shell's file has followed. */
  clear(): Promise<void> {
    try {
      window.localStorage.removeItem(SESSION_STORAGE_KEY);
    } catch {
      // Storage unavailable.
    }
    return mirrorSessionToDesktop(null);
  },
};

export function persistSession(token: string, user: SessionUser, impersonation: boolean): Promise<void> {
  return sessionRecordStorage.write(buildSessionRecord(token, user, impersonation));
}

export function stateFromRecord(record: AuthSession): SessionState {
  return {
    token: record.token,
    user: normalizeSessionUser(record.user),
    impersonation: record.impersonation === true,
  };
}

export function readSessionState(): SessionState {
  const record = sessionRecordStorage.read();
  return record ? stateFromRecord(record) : { token: null, user: null, impersonation: false };
}
