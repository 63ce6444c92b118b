import { useEffect, useRef, type ReactNode } from 'react';
import { focusedElement } from '../../foundation/ui/focusedElement';

function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

/** The list back at its first row, and its top on screen when the page had scrolled past it. */
function revealListTop(list: HTMLElement) {
  list.scrollTop = 0;
  const view = scrollParentOf(list);
  const viewTop = view ? view.getBoundingClientRect().top : 0;
  if (list.getBoundingClientRect().top < viewTop) list.scrollIntoView({ block: 'start' });
}

/** Whether the keyboard was at the pager (its pressed button busy while the page loads) or nowhere. */
function focusAtPager(frame: HTMLElement, list: HTMLElement): boolean {
  const active = focusedElement();
  return !active || (frame.contains(active) && !list.contains(active));
}

/**
 * A tab's failure text above its scrolling list, and the pager below. Another page of the list
 * starts at its top, where the reader looks for it, not at the pager they pressed; the keyboard
 * goes there too, to the list itself, from which Tab reaches the new page's first row.
 */
export function IntelTabFrame({ error, pager, page, children }: { error: string | null; pager: ReactNode; page: number; children: ReactNode }) {
  const frame = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const shownPage = useRef(page);
  useEffect(() => {
    if (shownPage.current === page) return;
    shownPage.current = page;
    const view = list.current;
    if (!view) return;
    revealListTop(view);
    if (frame.current && focusAtPager(frame.current, view)) view.focus({ preventScroll: true });
  }, [page]);

  return (
    <div ref={frame} className="flex min-h-0 flex-col">
      {error && <p className="mb-2 text-sm text-vel-danger">{error}</p>}
      <div ref={list} id="monitor-feed-scroll" tabIndex={-1} className="min-h-0 flex-1 overflow-y-auto outline-none">
        {children}
      </div>
      {pager}
    </div>
  );
}
