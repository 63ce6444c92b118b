// How long a view is shown, for dropping answers that come after it.
//
// A stay begins with the commit that draws the view (for a key: that draws it for this key) and
// ends with the commit that draws it for another key or removes it. Both happen inside the commit,
// in layout effects: the router draws every change of address as a transition, and for such a
// commit React runs the old view's passive effect cleanups in a later task, tens of milliseconds
// after the next view is on screen. A mark flipped there would let an answer landing in between
// navigate, take the focus or open a preview for a view the user no longer sees.
import { useLayoutEffect, useRef, type RefObject } from 'react';

export interface ViewStay {
  /** True once the view has been left, or drawn for another key. */
  readonly over: boolean;
  /** Settles when the stay ends. */
  readonly ended: Promise<void>;
}

class Stay implements ViewStay {
  over = false;
  readonly ended: Promise<void>;
  #settle = () => {};

  constructor() {
    this.ended = new Promise<void>((resolve) => {
      this.#settle = resolve;
    });
  }

  end(): void {
    this.over = true;
    this.#settle();
  }
}

/**
 * The view's current stay. Read `.current` when an action starts and keep that stay: once it is
 * over, the answer belongs to a view that is gone (or to another key) and may change nothing the
 * user sees there.
 */
export function useViewStay(key?: unknown): RefObject<ViewStay> {
  const stay = useRef<Stay | null>(null);
  if (stay.current === null) stay.current = new Stay();
  useLayoutEffect(() => {
    // The first stay is the one made while drawing; a later key, or a remount, starts afresh.
    if (!stay.current || stay.current.over) stay.current = new Stay();
    const current = stay.current;
    return () => current.end();
  }, [key]);
  return stay as RefObject<ViewStay>;
}

/** A ref that reads true while the view is shown: false from the commit that removes it. */
export function useMountedRef(): RefObject<boolean> {
  const mounted = useRef(true);
  useLayoutEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}
