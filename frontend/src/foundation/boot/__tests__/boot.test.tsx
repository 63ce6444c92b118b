// The shell's start-up sequence and the link interceptor.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSessionStore } from '../../session/useSessionStore';
import { DesktopBoot } from '../DesktopBoot';
import { ExternalLinkInterceptor } from '../ExternalLinkInterceptor';
import { registerRealtimeRuntimeLoader } from '../realtimeRuntime';
import { deferred } from '../../__tests__/deferred';

const calls: string[] = [];
const ensureAutostart = vi.fn();
const restoreSession = vi.fn();
const openExternalUrl = vi.fn();

vi.mock('../../desktop/desktopBridge', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../desktop/desktopBridge')>();
  return {
    ...actual,
    openExternalUrl: (url: string) => openExternalUrl(url),
    desktopBridge: { ...actual.desktopBridge, ensureDesktopAutostartDefault: () => ensureAutostart() },
  };
});

vi.mock('../../session/loadDesktopAuthRestore', () => ({
  runDesktopAuthRestore: () => restoreSession(),
}));

const flush = () => act(async () => {});

function setShell(present: boolean) {
  const scope = window as unknown as Record<string, unknown>;
  if (present) scope.__QUORVEL_SHELL__ = true;
  else delete scope.__QUORVEL_SHELL__;
}

let unregisterRuntime: () => void = () => {};

beforeEach(() => {
  calls.length = 0;
  ensureAutostart.mockReset().mockImplementation(async () => {
    calls.push('autostart');
  });
  restoreSession.mockReset().mockImplementation(async () => {
    calls.push('restore');
    useSessionStore.setState({ token: 'restored' });
    return true;
  });
  openExternalUrl.mockReset();
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  unregisterRuntime = registerRealtimeRuntimeLoader(async () => ({
    start: async () => {
      calls.push('runtime');
    },
  }));
  setShell(true);
});

afterEach(() => {
  cleanup();
  unregisterRuntime();
  setShell(false);
});

describe('DesktopBoot', () => {
  it('applies the autostart default, restores the session, then starts the runtime', async () => {
    render(<DesktopBoot />);
    await flush();
    expect(calls).toEqual(['autostart', 'restore', 'runtime']);
  });

  it('does not start the runtime when no session was restored', async () => {
    restoreSession.mockImplementation(async () => {
      calls.push('restore');
      return false;
    });
    render(<DesktopBoot />);
    await flush();
    expect(calls).toEqual(['autostart', 'restore']);
  });

  it('skips the remaining steps once unmounted', async () => {
    const autostart = deferred<void>();
    ensureAutostart.mockImplementation(() => autostart.promise);
    const { unmount } = render(<DesktopBoot />);
    unmount();
    autostart.resolve();
    await flush();
    expect(restoreSession).not.toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it('ends quietly at the first failure', async () => {
    ensureAutostart.mockRejectedValue(new Error('store unreadable'));
    render(<DesktopBoot />);
    await flush();
    expect(restoreSession).not.toHaveBeenCalled();
  });

  it('does nothing in a browser', async () => {
    setShell(false);
    render(<DesktopBoot />);
    await flush();
    expect(ensureAutostart).not.toHaveBeenCalled();
    expect(restoreSession).not.toHaveBeenCalled();
  });
});

describe('ExternalLinkInterceptor', () => {
  function clickLink(href: string, init: MouseEventInit = {}, onPageClick = vi.fn()) {
    const { container } = render(
      <>
        <ExternalLinkInterceptor />
        <a href={href} onClick={onPageClick}>
          <span>link</span>
        </a>
      </>,
    );
    const target = container.querySelector('span')!;
    const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
    fireEvent(target, event);
    return { prevented: event.defaultPrevented, pageHandlerRan: onPageClick.mock.calls.length > 0 };
  }

  it.each([
    // [href, click options, opened externally]
    ['https://example.com/a', {}, 'https://example.com/a'],
    ['  http://example.com  ', {}, 'http://example.com'],
    ['https://example.com', { ctrlKey: true }, null],
    ['https://example.com', { metaKey: true }, null],
    ['https://example.com', { shiftKey: true }, null],
    ['https://example.com', { altKey: true }, null],
    ['https://example.com', { button: 1 }, null],
    ['/app/home', {}, null],
    ['app/me', {}, null],
    ['mailto:someone@example.com', {}, null],
    ['#top', {}, null],
  ])('a click on %j with %o opens %s', (href, init, opened) => {
    const { prevented, pageHandlerRan } = clickLink(href, init);
    if (opened === null) {
      expect(openExternalUrl).not.toHaveBeenCalled();
      expect(pageHandlerRan).toBe(true);
    } else {
      expect(openExternalUrl).toHaveBeenCalledWith(opened);
      expect(prevented).toBe(true);
      expect(pageHandlerRan).toBe(false);
    }
  });

  it('leaves a click whose default action was already prevented', () => {
    const preventFirst = (event: Event) => event.preventDefault();
    window.addEventListener('click', preventFirst, true);
    try {
      clickLink('https://example.com');
    } finally {
      window.removeEventListener('click', preventFirst, true);
    }
    expect(openExternalUrl).not.toHaveBeenCalled();
  });

  it('stops listening when unmounted, and never listens in a browser', () => {
    const { unmount } = render(<ExternalLinkInterceptor />);
    unmount();
    setShell(false);
    clickLink('https://example.com');
    expect(openExternalUrl).not.toHaveBeenCalled();
  });
});
