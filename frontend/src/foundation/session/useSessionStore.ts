// Who is signed in, for every view.
import { create } from 'zustand';
import { normalizeSessionUser, type SessionUserInput } from './authSession';
import { runSignOutHooks } from './signOutHooks';
import { persistSession, readSessionState, sessionRecordStorage, type SessionState } from './sessionRecordStorage';

export interface SetSessionOptions {
  /** Only the boolean true marks an impersonation session. */
  impersonation?: unknown;
}

export interface SessionStore extends SessionState {
  setSession(token: string, user: SessionUserInput, options?: SetSessionOptions): void;
  patchUser(partial: SessionUserInput): void;
  /** Signs out. The answer settles when the shell's store file has followed (never rejects). */
  clear(): Promise<void>;
  hydrate(): void;
}

/** The user's texts a stored session must have filled. */
const REQUIRED_TEXTS = new Set(['id', 'email', 'username']);

// Every change is written to storage before the store changes.
export const useSessionStore = create<SessionStore>()((set, get) => ({
  ...readSessionState(),

  setSession(token, user, options) {
    const normalized = normalizeSessionUser(user);
    const impersonation = options?.impersonation === true;
    void persistSession(token, normalized, impersonation);
    set({ token, user: normalized, impersonation });
  },

  patchUser(partial) {
    const { token, user, impersonation } = get();
    if (!token || !user) return;
    // An empty id, e-mail or name from an answer would leave a record the next start refuses, which
    // signs the user out: those keep their current value.
    const given = Object.fromEntries(
      Object.entries(partial).filter(([key, value]) => value !== undefined && !(REQUIRED_TEXTS.has(key) && value === '')),
    );
    const next = normalizeSessionUser({ ...user, ...given });
    void persistSession(token, next, impersonation);
    set({ user: next });
  },

  clear() {
    const mirrored = sessionRecordStorage.clear();
    runSignOutHooks();
    set({ token: null, user: null, impersonation: false });
    return mirrored;
  },

  hydrate() {
    set(readSessionState());
  },
}));
