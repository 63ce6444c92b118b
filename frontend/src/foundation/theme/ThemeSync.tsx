import { useEffect } from 'react';
import { useThemeStore } from './theme';

const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

/** Keeps the page light on every change of the system's colour scheme. Renders nothing. */
export function ThemeSync() {
  const syncSystemScheme = useThemeStore((state) => state.syncSystemScheme);
  useEffect(() => {
    if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(DARK_SCHEME_QUERY);
    const onChange = () => syncSystemScheme();
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [syncSystemScheme]);
  return null;
}
