// The app shells' scrolling main region is shared by every page: without care a page would open
// at the offset the previous one was left at. Entering a page starts at its top; Back and Forward
// return to the offset their history entry was left at.
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { useLocation, useNavigationType, type NavigationType } from 'react-router';

/** Offsets by history entry, for the page's lifetime. */
const offsets = new Map<string, number>();

/** How long a restored offset waits for its page's content to grow tall enough. */
export const RESTORE_WAIT_MS = 2000;

/**
 * Where the region goes on a navigation: an offset, or null to stay where it is. A new entry
 * starts at the top; so does an entry replaced by another page (a redirect); a replacement on
 * the same page (a filter or a selection in the address) stays; Back and Forward restore.
 */
export function scrollTargetOf(type: NavigationType, fromPath: string, toPath: string, saved: number | undefined): number | null {
  if (type === 'POP') return saved ?? 0;
  if (type === 'REPLACE' && fromPath === toPath) return null;
  return 0;
}

/** A ref for the scrolling region: its offset is kept per history entry and set on every navigation. */
export function useScrollMemory(): RefObject<HTMLElement | null> {
  const region = useRef<HTMLElement | null>(null);
  const location = useLocation();
  const type = useNavigationType();
  const entry = useRef({ key: location.key, path: location.pathname });

  useEffect(() => {
    const element = region.current;
    if (!element) return undefined;
    const record = () => offsets.set(entry.current.key, element.scrollTop);
    element.addEventListener('scroll', record, { passive: true });
    return () => element.removeEventListener('scroll', record);
  }, []);

  useLayoutEffect(() => {
    const element = region.current;
    const fromPath = entry.current.path;
    entry.current = { key: location.key, path: location.pathname };
    if (!element) return undefined;
    const target = scrollTargetOf(type, fromPath, location.pathname, offsets.get(location.key));
    if (target === null) {
      offsets.set(location.key, element.scrollTop);
      return undefined;
    }
    element.scrollTop = target;
    if (Math.abs(element.scrollTop - target) < 1) return undefined;

    // The page is still loading: keep trying while its content grows, until the user takes over.
    const deadline = performance.now() + RESTORE_WAIT_MS;
    let frame = 0;
    const stop = () => {
      cancelAnimationFrame(frame);
      for (const name of TAKE_OVER) element.removeEventListener(name, stop);
    };
    const retry = () => {
      element.scrollTop = target;
      if (Math.abs(element.scrollTop - target) < 1 || performance.now() > deadline) stop();
      else frame = requestAnimationFrame(retry);
    };
    for (const name of TAKE_OVER) element.addEventListener(name, stop, { passive: true });
    frame = requestAnimationFrame(retry);
    return stop;
  }, [location.key, location.pathname, type]);

  return region;
}

const TAKE_OVER = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;
