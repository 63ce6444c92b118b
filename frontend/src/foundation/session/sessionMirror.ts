// Inside the desktop shell the session record is mirrored into the shell's protected
// store file, from which the next start can restore it. Writes run in the background,
// one after another, so a set followed by a removal can never land in the other order.
import { desktopBridge, isDesktopShell } from '../desktop/desktopBridge';
import type { AuthSession } from './authSession';

/** Key of the record in local storage and in the shell's store file. */
export const SESSION_STORAGE_KEY = 'quorvel_auth';

/** Attempts at removing the record from the file before giving up. */
export const MIRROR_REMOVE_ATTEMPTS = 3;
export const MIRROR_REMOVE_RETRY_MS = 200;

let tail: Promise<void> = Promise.resolve();

function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function removeRecord(remove: (key: string) => Promise<boolean>): Promise<void> {
  // A removal that failed would let the next start sign the user back in.
  for (let attempt = 1; attempt <= MIRROR_REMOVE_ATTEMPTS; attempt += 1) {
    try {
      if (await remove(SESSION_STORAGE_KEY)) return;
    } catch {
      // retried below
    }
    if (attempt < MIRROR_REMOVE_ATTEMPTS) await pause(MIRROR_REMOVE_RETRY_MS);
  }
}

async function writeMirror(record: AuthSession | null): Promise<void> {
  if (!isDesktopShell()) return;
  if (record) {
    await desktopBridge.secureStorageSet(SESSION_STORAGE_KEY, JSON.stringify(record));
  } else {
    await removeRecord((key) => desktopBridge.secureStorageRemove(key));
  }
}

/**
 * Queues the record (or its removal, for null) for the shell's store file. Nobody needs
 * to wait; the answer settles once this write is done, and never rejects.
 */
export function mirrorSessionToDesktop(record: AuthSession | null): Promise<void> {
  if (typeof window === 'undefined') return tail;
  const write = tail.then(() => writeMirror(record)).catch(() => undefined);
  tail = write;
  return write;
}

/** Settles once every queued mirror write is done. */
export function flushSessionMirror(): Promise<void> {
  return tail;
}
