// A row that scrolls sideways without a scroll bar fades the edge behind which more of it lies,
// so a cut-off item reads as "scroll for more" rather than as broken.
import { useCallback, useLayoutEffect, useState, type CSSProperties } from 'react';

export interface SideScrollCue {
  /** Content lies to the left of what is in view. */
  before: boolean;
  /** Content lies to the right of what is in view. */
  after: boolean;
}

const NONE: SideScrollCue = { before: false, after: false };
const FADE = '1.5rem';

/** Where a row of this scroll state has more to show; half a pixel of rounding is not "more". */
export function sideScrollCue(scrollLeft: number, clientWidth: number, scrollWidth: number): SideScrollCue {
  return { before: scrollLeft > 0.5, after: scrollLeft + clientWidth < scrollWidth - 0.5 };
}

/** The mask that fades the cued edges; nothing when the whole row is in view. */
export function sideFadeMask({ before, after }: SideScrollCue): CSSProperties | undefined {
  if (!before && !after) return undefined;
  const stops = [before ? `transparent, #000 ${FADE}` : '#000', after ? `#000 calc(100% - ${FADE}), transparent` : '#000'];
  const mask = `linear-gradient(to right, ${stops.join(', ')})`;
  return { maskImage: mask, WebkitMaskImage: mask };
}

/** A ref for the scrolling row and its current cue, kept up to date as it scrolls, resizes and changes. */
export function useSideScrollCue<T extends HTMLElement>(): [(element: T | null) => void, SideScrollCue] {
  const [element, setElement] = useState<T | null>(null);
  const [cue, setCue] = useState<SideScrollCue>(NONE);
  const ref = useCallback((next: T | null) => setElement(next), []);

  const measure = useCallback(() => {
    if (!element) return;
    const next = sideScrollCue(element.scrollLeft, element.clientWidth, element.scrollWidth);
    setCue((prev) => (prev.before === next.before && prev.after === next.after ? prev : next));
  }, [element]);

  useLayoutEffect(() => {
    if (!element) return undefined;
    element.addEventListener('scroll', measure, { passive: true });
    // The row's own size follows the window; its content follows the language and the selection.
    const resized = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    resized?.observe(element);
    const changed = typeof MutationObserver === 'function' ? new MutationObserver(measure) : null;
    changed?.observe(element, { childList: true, subtree: true, characterData: true, attributes: true });
    return () => {
      element.removeEventListener('scroll', measure);
      resized?.disconnect();
      changed?.disconnect();
    };
  }, [element, measure]);

  return [ref, cue];
}
