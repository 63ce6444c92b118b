import { useMediaQuery } from './useMediaQuery';

/** Whether the viewport is at least this many CSS pixels wide; follows resizing and zoom. Without media queries, true. */
export function useMinWidth(minWidth: number): boolean {
  return useMediaQuery(`(min-width: ${minWidth}px)`, true);
}
