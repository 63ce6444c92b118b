// The page has one theme, light, kept whatever the system's colour scheme says.
import { create } from 'zustand';
import { isDesktopShell } from '../desktop/shellPresence';

export const THEME_STORAGE_KEY = 'quorvel_theme_preference';
export const LIGHT_THEME_COLOR = '#bdbab3';

export type ThemeMode = 'light';

/** Stores the preference, marks the document light and, in the shell, the main window too. */
export function applyLightTheme(): void {
  try {
    if (typeof window !== 'undefined') window.localStorage?.setItem(THEME_STORAGE_KEY, 'light');
  } catch {
    // Storage disabled or full: the document still turns light.
  }
  if (typeof document !== 'undefined') {
    const root = document.documentElement;
    root.setAttribute('data-theme', 'light');
    root.style.setProperty('color-scheme', 'light');
    document.querySelector('meta[name="theme-color"]')?.setAttribute('content', LIGHT_THEME_COLOR);
  }
  if (isDesktopShell()) {
    void import('../desktop/desktopBridge')
      .then(({ desktopBridge }) => desktopBridge.setDesktopWindowTheme('light'))
      .catch(() => undefined);
  }
}

export interface ThemeState {
  resolvedMode: ThemeMode;
  /** Applies the light theme again, after the system's scheme changed. */
  syncSystemScheme: () => void;
}

export const useThemeStore = create<ThemeState>()(() => {
  applyLightTheme();
  return { resolvedMode: 'light', syncSystemScheme: applyLightTheme };
});
