// Launch at login: the plugin's state and the user's stored preference.
import { shellModules } from './shellModules';
import { attemptInShell, isDesktopShell, warnBridge } from './shellPresence';
import { AUTOSTART_KEY, DESKTOP_STORE_FILE, openStoreFile } from './storeFiles';

async function storedPreference(): Promise<boolean | undefined> {
  const value = await (await openStoreFile(DESKTOP_STORE_FILE)).get(AUTOSTART_KEY);
  return typeof value === 'boolean' ? value : undefined;
}

async function applyToPlugin(enabled: boolean): Promise<void> {
  const autostart = await shellModules.autostart();
  await (enabled ? autostart.enable() : autostart.disable());
}

export async function isDesktopAutostartEnabled(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    return (await (await shellModules.autostart()).isEnabled()) === true;
  } catch {
    return false;
  }
}

export function setDesktopAutostart(enabled: boolean): Promise<boolean> {
  return attemptInShell('setDesktopAutostart', () => applyToPlugin(enabled));
}

/** The stored wish; true when nothing (or no boolean) is stored, and on failure. */
export async function getDesktopAutostartPreference(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    return (await storedPreference()) ?? true;
  } catch {
    return true;
  }
}

/** Applies the choice through the plugin, then stores it; nothing is stored when the plugin refuses. */
export function setDesktopAutostartPreference(enabled: boolean): Promise<boolean> {
  return attemptInShell('setDesktopAutostartPreference', async () => {
    await applyToPlugin(enabled);
    const store = await openStoreFile(DESKTOP_STORE_FILE);
    await store.set(AUTOSTART_KEY, enabled);
    await store.save();
  });
}

/**
 * Run once at every start: a fresh installation starts with launch at login
 * on (and stores that), and a user's choice to turn it off is applied again.
 */
export async function ensureDesktopAutostartDefault(): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    const store = await openStoreFile(DESKTOP_STORE_FILE);
    const stored = await store.get(AUTOSTART_KEY);
    const wanted = typeof stored === 'boolean' ? stored : true;
    await applyToPlugin(wanted);
    if (typeof stored !== 'boolean') {
      await store.set(AUTOSTART_KEY, true);
      await store.save();
    }
  } catch (error) {
    warnBridge('ensureDesktopAutostartDefault failed', error);
  }
}
