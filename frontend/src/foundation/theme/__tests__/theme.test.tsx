// The page stays light whatever the system's colour scheme, in the document and the shell's window.
import { act, cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { type FakeShell, installFakeShell, removeFakeShell } from '../../desktop/__tests__/fakeShell';
import { shellModules } from '../../desktop/shellModules';
import { THEME_STORAGE_KEY } from '../theme';
import { ThemeSync } from '../ThemeSync';

let listeners: Array<(event: MediaQueryListEvent) => void>;
let shell: FakeShell;

beforeEach(async () => {
  listeners = [];
  window.matchMedia = ((query: string) => ({
    media: query,
    matches: true,
    addEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => listeners.push(listener),
    removeEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => {
      listeners = listeners.filter((other) => other !== listener);
    },
  })) as unknown as typeof window.matchMedia;
  shell = installFakeShell();
  await shellModules.window();
});

afterEach(() => {
  cleanup();
  removeFakeShell();
});

describe('theme', () => {
  it('is light once the page script has loaded', () => {
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('light');
  });

  it('a dark system scheme leaves the page and the main window light; unmounting stops listening', async () => {
    const meta = document.createElement('meta');
    meta.name = 'theme-color';
    meta.content = '#000000';
    document.head.append(meta);
    const { unmount } = render(<ThemeSync />);
    document.documentElement.dataset.theme = 'dark';
    document.documentElement.style.setProperty('color-scheme', 'dark');
    window.localStorage.removeItem(THEME_STORAGE_KEY);

    await act(async () => listeners.forEach((listener) => listener({ matches: true } as MediaQueryListEvent)));

    expect(document.documentElement.dataset.theme).toBe('light');
    expect(document.documentElement.style.getPropertyValue('color-scheme')).toBe('light');
    expect(meta.content).toBe('#bdbab3');
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('light');
    await waitFor(() =>
      expect(shell.calls.filter((call) => call.cmd.endsWith('set_theme')).map((call) => call.args)).toContainEqual(
        expect.objectContaining({ value: 'light' }),
      ),
    );
    unmount();
    expect(listeners).toEqual([]);
    meta.remove();
  });
});
