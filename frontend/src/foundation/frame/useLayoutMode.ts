import { useMediaQuery } from '../hooks/useMediaQuery';

export type LayoutMode = 'desktop' | 'mobile';

/** The narrowest viewport, in CSS pixels, that gets the desktop layout. */
export const DESKTOP_MIN_WIDTH = 768;

const DESKTOP_QUERY = `(min-width: ${DESKTOP_MIN_WIDTH}px)`;

/** "desktop" from 768 px wide, else "mobile"; follows resizing and zoom. */
export function useLayoutMode(): LayoutMode {
  return useMediaQuery(DESKTOP_QUERY, true) ? 'desktop' : 'mobile';
}
