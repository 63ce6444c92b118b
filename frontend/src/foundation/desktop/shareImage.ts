// Share cards as PNG images: the clipboard and a file chosen by the user.
// Only the shell can do either; the page uses the browser's means instead.
import { invokeShell } from './shellModules';
import { isDesktopShell } from './shellPresence';

const NOT_DESKTOP = 'not desktop';

export async function copySharePngToClipboard(dataUrl: string): Promise<void> {
  if (!isDesktopShell()) throw new Error(NOT_DESKTOP);
  await invokeShell('copy_share_png_to_clipboard', { dataUrl });
}

/** True when saved, false when the user cancelled the save dialog. */
export async function saveSharePng(dataUrl: string, defaultName: string, title: string): Promise<boolean> {
  if (!isDesktopShell()) throw new Error(NOT_DESKTOP);
  return (await invokeShell<boolean>('save_share_png', { dataUrl, defaultName, title })) === true;
}
