// A scrolling region that outlives a navigation (the shells' main region, the monitor workspace's
// page pane) would open the next page at the offset the previous one was left at; one that a page
// mounts afresh would lose its offset on Back. With this hook entering a page starts at its top,
// and Back and Forward return each region to the offset its history entry was left at.
import { useCallback, useLayoutEffect, useRef, type RefCallback } from 'react';
import { useLocation, useNavigationType, type NavigationType } from 'react-router';

/** Offsets by region and history entry, for the page's lifetime. */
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

/**
 * A ref for a scrolling region, named so that regions shown together keep separate offsets: its
 * offset is kept per history entry and set on every navigation.
 */
export function useScrollMemory<T extends HTMLElement = HTMLElement>(name: string): RefCallback<T> {
  const region = useRef<T | null>(null);
  const location = useLocation();
  const type = useNavigationType();
  const entry = useRef({ key: `${name}|${location.key}`, path: location.pathname });

  const attach = useCallback((element: T | null) => {
    region.current = element;
    if (!element) return undefined;
    const record = () => offsets.set(entry.current.key, element.scrollTop);
    element.addEventListener('scroll', record, { passive: true });
    return () => {
      element.removeEventListener('scroll', record);
      if (region.current === element) region.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    const element = region.current;
    const fromPath = entry.current.path;
    const key = `${name}|${location.key}`;
    entry.current = { key, path: location.pathname };
    if (!element) return undefined;
    const target = scrollTargetOf(type, fromPath, location.pathname, offsets.get(key));
    if (target === null) {
      offsets.set(key, element.scrollTop);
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
  }, [name, location.key, location.pathname, type]);

  return attach;
}

const TAKE_OVER = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;
