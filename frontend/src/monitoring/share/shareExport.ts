// The share card as a PNG: captured from the page, then put on the clipboard or saved to a file,
// through the shell when the page runs inside it and through the browser's own means otherwise.
import { toPng } from 'html-to-image';
import { isDesktopShell } from '../../foundation/desktop/shellPresence';
import { copySharePngToClipboard, saveSharePng } from '../../foundation/desktop/shareImage';
import { translate } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/ui/toastStore';
import { SHARE_CAPTURE_TIMEOUT_MS, SHARE_FILE_NAME, SHARE_PAPER, SHARE_PIXEL_RATIO } from './shareModel';

// A capture cannot read remote pictures; the card draws initials in their place while captured.
function capturable(node: HTMLElement): boolean {
  if (!(node instanceof HTMLImageElement)) return true;
  const source = node.currentSrc || node.getAttribute('src') || '';
  return source === '' || source.startsWith('data:') || source.startsWith('blob:');
}

export function captureSharePng(node: HTMLElement): Promise<string> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('capture timeout')), SHARE_CAPTURE_TIMEOUT_MS);
  });
  const rendering = toPng(node, {
    pixelRatio: SHARE_PIXEL_RATIO,
    cacheBust: false,
    skipFonts: true,
    backgroundColor: SHARE_PAPER,
    filter: capturable,
  });
  return Promise.race([rendering, timeout]).finally(() => clearTimeout(timer));
}

/** The bytes of a base64 data URL; the type is read from the URL, "image/png" when it names none. */
export function dataUrlToBlob(dataUrl: string): Blob {
  const comma = dataUrl.indexOf(',');
  const head = comma === -1 ? '' : dataUrl.slice(0, comma);
  const binary = atob(comma === -1 ? '' : dataUrl.slice(comma + 1));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  const type = /^data:([^;]*);/.exec(head)?.[1] || 'image/png';
  return new Blob([bytes], { type });
}

async function copyInBrowser(node: HTMLElement): Promise<void> {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  if (typeof clipboard?.write !== 'function' || typeof ClipboardItem === 'undefined') {
    throw new Error('clipboard image unsupported');
  }
  // The item takes the capture while it still runs, so the write starts within the click.
  const png = captureSharePng(node).then(dataUrlToBlob);
  await clipboard.write([new ClipboardItem({ 'image/png': png })]);
}

export async function copyShareCard(node: HTMLElement): Promise<boolean> {
  try {
    if (isDesktopShell()) await copySharePngToClipboard(await captureSharePng(node));
    else await copyInBrowser(node);
    toast.success(translate('share.copied'));
    return true;
  } catch (error) {
    console.error('[share] copy failed', error);
    toast.error(translate('share.copyFailed'));
    return false;
  }
}

function downloadInBrowser(dataUrl: string): void {
  const link = document.createElement('a');
  link.href = dataUrl;
  link.download = SHARE_FILE_NAME;
  link.rel = 'noopener';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
  }
}

export async function saveShareCard(node: HTMLElement): Promise<'saved' | 'cancelled' | false> {
  try {
    const dataUrl = await captureSharePng(node);
    if (isDesktopShell()) {
      if (!(await saveSharePng(dataUrl, SHARE_FILE_NAME, translate('share.save')))) return 'cancelled';
    } else {
      downloadInBrowser(dataUrl);
    }
    toast.success(translate('share.saved'));
    return 'saved';
  } catch (error) {
    console.error('[share] save failed', error);
    toast.error(translate('share.saveFailed'));
    return false;
  }
}
