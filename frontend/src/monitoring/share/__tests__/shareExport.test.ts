import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../foundation/ui/toastStore';

const toPng = vi.hoisted(() => vi.fn());
const shell = vi.hoisted(() => ({ inside: false, copy: vi.fn(), save: vi.fn() }));

vi.mock('html-to-image', () => ({ toPng }));
vi.mock('../../../foundation/desktop/shellPresence', () => ({ isDesktopShell: () => shell.inside }));
vi.mock('../../../foundation/desktop/shareImage', () => ({
  copySharePngToClipboard: shell.copy,
  saveSharePng: shell.save,
}));

const { captureSharePng, copyShareCard, dataUrlToBlob, saveShareCard } = await import('../shareExport');

// "PNG" in base64.
const PNG_URL = 'data:image/png;base64,UE5H';
const node = document.createElement('div');
const toastShown = () => {
  const { visible, type, message } = useToastStore.getState();
  return visible ? { type, message } : null;
};

let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  toPng.mockReset().mockResolvedValue(PNG_URL);
  shell.inside = false;
  shell.copy.mockReset().mockResolvedValue(undefined);
  shell.save.mockReset().mockResolvedValue(true);
  useToastStore.setState({ visible: false });
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  consoleError.mockRestore();
});

describe('captureSharePng', () => {
  it('renders at twice the size on the paper, leaving out pictures it cannot read', async () => {
    await expect(captureSharePng(node)).resolves.toBe(PNG_URL);
    const options = toPng.mock.calls[0][1];
    expect(options).toMatchObject({ pixelRatio: 2, backgroundColor: '#f3ead8', skipFonts: true, cacheBust: false });
    const picture = (src: string | null) => {
      const img = document.createElement('img');
      if (src !== null) img.setAttribute('src', src);
      return img;
    };
    const kept = [picture('data:image/png;base64,AA'), picture('blob:https://x/1'), picture(null), document.createElement('span')];
    const dropped = [picture('https://cdn/x.png'), picture('/local.png')];
    expect(kept.map(options.filter)).toEqual([true, true, true, true]);
    expect(dropped.map(options.filter)).toEqual([false, false]);
  });

  it('fails with "capture timeout" when the rendering takes 8 s', async () => {
    vi.useFakeTimers();
    toPng.mockReturnValue(new Promise(() => {}));
    const capture = captureSharePng(node);
    const outcome = capture.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(7999);
    await vi.advanceTimersByTimeAsync(1);
    await expect(outcome).resolves.toBe('capture timeout');
  });
});

describe('dataUrlToBlob', () => {
  it.each([
    [PNG_URL, 'image/png'],
    ['data:image/jpeg;base64,UE5H', 'image/jpeg'],
    ['data:;base64,UE5H', 'image/png'],
  ])('%s is %s', async (url, type) => {
    const blob = dataUrlToBlob(url);
    expect(blob.type).toBe(type);
    expect(new TextDecoder().decode(await blob.arrayBuffer())).toBe('PNG');
  });
});

describe('copyShareCard', () => {
  it('hands the capture to the shell inside it', async () => {
    shell.inside = true;
    await expect(copyShareCard(node)).resolves.toBe(true);
    expect(shell.copy).toHaveBeenCalledWith(PNG_URL);
    expect(toastShown()).toEqual({ type: 'success', message: 'Copied to clipboard' });
  });

  it('writes one image/png item in a browser, handed the capture while it runs', async () => {
    const items: Record<string, unknown>[] = [];
    vi.stubGlobal('ClipboardItem', class {
      constructor(entries: Record<string, unknown>) {
        items.push(entries);
      }
    });
    const write = vi.fn(async () => {});
    vi.stubGlobal('navigator', { clipboard: { write } });
    await expect(copyShareCard(node)).resolves.toBe(true);
    expect(write).toHaveBeenCalledTimes(1);
    const entry = items[0]['image/png'];
    expect(entry).toBeInstanceOf(Promise);
    expect(((await entry) as Blob).type).toBe('image/png');
  });

  it.each([
    ['a browser without ClipboardItem', () => vi.stubGlobal('navigator', { clipboard: { write: vi.fn() } }), 'clipboard image unsupported'],
    ['a shell refusing the picture', () => { shell.inside = true; shell.copy.mockRejectedValue(new Error('decode png failed: x')); }, 'decode png failed: x'],
    ['a stuck capture', () => { shell.inside = true; toPng.mockRejectedValue(new Error('capture timeout')); }, 'capture timeout'],
  ])('fails in %s with a log and a toast', async (_, arrange, message) => {
    arrange();
    await expect(copyShareCard(node)).resolves.toBe(false);
    expect(consoleError).toHaveBeenCalledWith('[share] copy failed', expect.objectContaining({ message }));
    expect(toastShown()).toEqual({ type: 'error', message: 'Could not copy' });
  });
});

describe('saveShareCard', () => {
  it.each([
    [true, 'saved', { type: 'success', message: 'Image saved' }],
    [false, 'cancelled', null],
  ])('in the shell, a dialog answering %s gives %s', async (answer, result, shown) => {
    shell.inside = true;
    shell.save.mockResolvedValue(answer);
    await expect(saveShareCard(node)).resolves.toBe(result);
    expect(shell.save).toHaveBeenCalledWith(PNG_URL, 'quorvel-share.png', 'Save image');
    expect(toastShown()).toEqual(shown);
  });

  it('downloads through a temporary link in a browser', async () => {
    const clicked: HTMLAnchorElement[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    await expect(saveShareCard(node)).resolves.toBe('saved');
    expect(clicked).toHaveLength(1);
    expect(clicked[0]).toMatchObject({ href: PNG_URL, download: 'quorvel-share.png', rel: 'noopener' });
    expect(clicked[0].isConnected).toBe(false);
    click.mockRestore();
  });

  it('reports a failed write with a log and a toast', async () => {
    shell.inside = true;
    shell.save.mockRejectedValue(new Error('write png failed: read-only'));
    await expect(saveShareCard(node)).resolves.toBe(false);
    expect(consoleError).toHaveBeenCalledWith('[share] save failed', expect.any(Error));
    expect(toastShown()).toEqual({ type: 'error', message: 'Could not save' });
  });
});
