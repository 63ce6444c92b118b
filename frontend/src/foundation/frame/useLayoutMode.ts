import { useSyncExternalStore } from 'react';

export type LayoutMode = 'desktop' | 'mobile';

/** The narrowest viewport, in CSS pixels, that gets the desktop layout. */
export const DESKTOP_MIN_WIDTH = 768;

const DESKTOP_QUERY = `(min-width: ${DESKTOP_MIN_WIDTH}px)`;

function desktopQuery(): MediaQueryList | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  return window.matchMedia(DESKTOP_QUERY);
}

function readLayoutMode(): LayoutMode {
  const query = desktopQuery();
  if (!query) return 'desktop';
  return query.matches ? 'desktop' : 'mobile';
}

function subscribe(onChange: () => void): () => void {
  const query = desktopQuery();
  if (!query) return () => {};
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

/** "desktop" from 768 px wide, else "mobile"; follows resizing and zoom. */
export function useLayoutMode(): LayoutMode {
  return useSyncExternalStore(subscribe, readLayoutMode, () => 'desktop');
}
