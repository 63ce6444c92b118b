import { useMinWidth } from '../hooks/useMinWidth';

export type LayoutMode = 'desktop' | 'mobile';

/** The narrowest viewport, in CSS pixels, that gets the desktop layout. */
export const DESKTOP_MIN_WIDTH = 768;

/** The narrowest viewport, in CSS pixels, with room for a page's side columns. */
export const WIDE_MIN_WIDTH = 1024;

/** "desktop" from 768 px wide, else "mobile"; follows resizing and zoom. */
export function useLayoutMode(): LayoutMode {
  return useMinWidth(DESKTOP_MIN_WIDTH) ? 'desktop' : 'mobile';
}
