// The shell's store files and the protected session storage. Every operation
// opens its file afresh (the shell hands back a file that is already open);
// no handle is kept between operations. Writes and deletes are saved
// explicitly and count as done only after the save.
import { shellModules } from './shellModules';
import { isDesktopShell } from './shellPresence';
import type { Store } from './shell/store';

/** Holds the session; the shell keeps it encrypted for the current user. */
export const AUTH_STORE_FILE = 'quorvel-auth.dat';
/** Desktop preferences: launch at login, and the workspace layout's copy. */
export const DESKTOP_STORE_FILE = 'quorvel-desktop.dat';
export const AUTOSTART_KEY = 'autostart.enabled';

export async function openStoreFile(path: string): Promise<Store> {
  const { load } = await shellModules.store();
  return load(path, { autoSave: true, defaults: {} });
}

/** The stored text under `key` in the session file; null when missing, outside the shell or on failure. */
export async function secureStorageGet(key: string): Promise<string | null> {
  if (!isDesktopShell()) return null;
  try {
    const value = await (await openStoreFile(AUTH_STORE_FILE)).get(key);
    return typeof value === 'string' ? value : null;
  } catch {
    return null;
  }
}

export async function secureStorageSet(key: string, value: string): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    const store = await openStoreFile(AUTH_STORE_FILE);
    await store.set(key, value);
    await store.save();
    return true;
  } catch {
    return false;
  }
}

export async function secureStorageRemove(key: string): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    const store = await openStoreFile(AUTH_STORE_FILE);
    await store.delete(key);
    await store.save();
    return true;
  } catch {
    return false;
  }
}
