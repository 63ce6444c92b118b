import { useCallback, useSyncExternalStore } from 'react';

function widthQuery(minWidth: number): MediaQueryList | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  return window.matchMedia(`(min-width: ${minWidth}px)`);
}

/** Whether the viewport is at least this many CSS pixels wide; follows resizing and zoom. Without media queries, true. */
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
  const read = () => widthQuery(minWidth)?.matches ?? true;
  return useSyncExternalStore(subscribe, read, () => true);
}
