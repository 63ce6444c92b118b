// Device information, updates and relaunch: callers need their failures, so
// these pass them on unchanged.
import type { DesktopDeviceInfo, DesktopUpdate } from './desktopTypes';
import { invokeShell, shellModules } from './shellModules';
import { isDesktopShell } from './shellPresence';

const UPDATE_CHECK_TIMEOUT_MS = 30000;

export async function getDesktopDeviceInfo(): Promise<DesktopDeviceInfo | null> {
  if (!isDesktopShell()) return null;
  return invokeShell<DesktopDeviceInfo>('get_desktop_device_info');
}

/** The update that the shell's updater offers, or null when there is none. */
export async function checkDesktopAppUpdate(): Promise<DesktopUpdate | null> {
  if (!isDesktopShell()) return null;
  const { check } = await shellModules.updater();
  return check({ timeout: UPDATE_CHECK_TIMEOUT_MS });
}

export async function relaunchDesktopApp(): Promise<void> {
  if (!isDesktopShell()) return;
  const { relaunch } = await shellModules.process();
  await relaunch();
}

/** Ends the program (exit code 0). */
export async function quitDesktopApp(): Promise<void> {
  if (!isDesktopShell()) return;
  const { exit } = await shellModules.process();
  await exit(0);
}
