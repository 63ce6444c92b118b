import { useEffect } from 'react';

// Several overlays may hold the lock at once (a dialog over a drawer) and release it in any order;
// the body's own setting is saved by the first holder and restored only when the last one lets go.
let holders = 0;
let savedOverflow = '';

function lockBodyScroll(): () => void {
  if (holders === 0) {
    savedOverflow = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
  }
  holders += 1;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    holders -= 1;
    if (holders === 0) document.body.style.overflow = savedOverflow;
  };
}

/** Keeps the page body from scrolling while `active`; restores its previous setting afterwards. */
export function useBodyScrollLock(active: boolean): void {
  useEffect(() => {
    if (!active) return undefined;
    return lockBodyScroll();
  }, [active]);
}
