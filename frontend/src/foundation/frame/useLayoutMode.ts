import { useCallback, useSyncExternalStore } from 'react';

export type LayoutMode = 'desktop' | 'mobile';

/** The narrowest viewport, in CSS pixels, that gets the desktop layout. */
export const DESKTOP_MIN_WIDTH = 768;

/** The narrowest viewport, in CSS pixels, with room for a page's side columns. */
export const WIDE_MIN_WIDTH = 1024;

function widthQuery(minWidth: number): MediaQueryList | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  return window.matchMedia(`(min-width: ${minWidth}px)`);
}

/** Whether the viewport is at least `minWidth` CSS pixels wide; follows resizing and zoom. */
export function useMinWidth(minWidth: number): boolean {
  const subscribe = useCallback(
    (onChange: () => void) => {
      const query = widthQuery(minWidth);
      if (!query) return () => {};
      query.addEventListener('change', onChange);
      return () => query.removeEventListener('change', onChange);
    },
    [minWidth],
  );
  const read = useCallback(() => widthQuery(minWidth)?.matches ?? true, [minWidth]);
  return useSyncExternalStore(subscribe, read, () => true);
}

/** "desktop" from 768 px wide, else "mobile"; follows resizing and zoom. */
export function useLayoutMode(): LayoutMode {
  return useMinWidth(DESKTOP_MIN_WIDTH) ? 'desktop' : 'mobile';
}
