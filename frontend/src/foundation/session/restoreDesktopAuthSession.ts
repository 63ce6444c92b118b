// Reconciles the session in local storage with the one in the shell's store file at
// the shell's start. Loaded on demand (see loadDesktopAuthRestore.ts), so a browser
// page never loads it. The file's session wins whenever it is valid; otherwise the
// local session is copied into the file.
import { desktopBridge, isDesktopShell } from '../desktop/desktopBridge';
import { parseStoredSession, type AuthSession } from './authSession';
import { flushSessionMirror, mirrorSessionToDesktop, SESSION_STORAGE_KEY } from './sessionMirror';
import { sessionRecordStorage, stateFromRecord } from './sessionRecordStorage';
import { useSessionStore } from './useSessionStore';

export function applyRestoredSession(record: AuthSession): void {
  void sessionRecordStorage.write(record);
  useSessionStore.setState(stateFromRecord(record));
}

/** Answers whether a session was found in either place. */
export async function restoreDesktopAuthSession(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  // A write still queued from this page would otherwise be read back stale.
  await flushSessionMirror();

  const localRecord = sessionRecordStorage.read();
  const fileRecord = parseStoredSession(await desktopBridge.secureStorageGet(SESSION_STORAGE_KEY));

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
    if (!useSessionStore.getState().token) applyRestoredSession(localRecord);
    return true;
  }

  return false;
}
