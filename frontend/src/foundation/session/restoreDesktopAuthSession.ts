// Reconciles the session in local storage with the one in the shell's store file at
// the shell's start. Loaded on demand (see loadDesktopAuthRestore.ts), so a browser
// page never loads it. The file's session wins whenever it is valid; otherwise the
// local session is copied into the file. A sign-in or sign-out (a 401 too) while the
// file is read is newer than the file, and so is a sign-in the user is still waiting for:
// the restore then leaves the session alone.
import { desktopBridge, isDesktopShell } from '../desktop/desktopBridge';
import { parseStoredSession, type AuthSession } from './authSession';
import { flushSessionMirror, mirrorSessionToDesktop, SESSION_STORAGE_KEY } from './sessionMirror';
import { sessionRecordStorage, stateFromRecord } from './sessionRecordStorage';
import { isSignInUnderway } from './signInUnderway';
import { useSessionStore } from './useSessionStore';

export function applyRestoredSession(record: AuthSession): void {
  void sessionRecordStorage.write(record);
  useSessionStore.setState(stateFromRecord(record));
}

/** Answers whether a session was found in either place. */
export async function restoreDesktopAuthSession(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  const startToken = useSessionStore.getState().token;
  const untouched = () => useSessionStore.getState().token === startToken && !isSignInUnderway();
  // A write still queued from this page would otherwise be read back stale.
  await flushSessionMirror();

  const localRecord = sessionRecordStorage.read();
  const fileRecord = parseStoredSession(await desktopBridge.secureStorageGet(SESSION_STORAGE_KEY));

  // The user's newer session, or its end, is on its way into the file through the mirror; a
  // sign-in still out will send its own.
  if (!untouched()) return fileRecord !== null || localRecord !== null;

  if (fileRecord) {
    const { token, user } = useSessionStore.getState();
    if (token !== fileRecord.token || user?.id !== fileRecord.user.id) {
      applyRestoredSession(fileRecord);
    } else if (!localRecord) {
      void sessionRecordStorage.write(fileRecord);
    }
    return true;
  }

  if (localRecord) {
    await mirrorSessionToDesktop(localRecord);
    if (!useSessionStore.getState().token && untouched()) applyRestoredSession(localRecord);
    return true;
  }

  return false;
}
