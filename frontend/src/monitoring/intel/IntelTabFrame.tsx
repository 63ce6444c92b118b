import { useEffect, useRef, type ReactNode } from 'react';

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

/**
 * A tab's failure text above its scrolling list, and the pager below. Another page of the list
 * starts at its top, where the reader looks for it, not at the pager they pressed.
 */
export function IntelTabFrame({ error, pager, page, children }: { error: string | null; pager: ReactNode; page: number; children: ReactNode }) {
  const list = useRef<HTMLDivElement>(null);
  const shownPage = useRef(page);
  useEffect(() => {
    if (shownPage.current === page) return;
    shownPage.current = page;
    if (list.current) revealListTop(list.current);
  }, [page]);

  return (
    <div className="flex min-h-0 flex-col">
      {error && <p className="mb-2 text-sm text-vel-danger">{error}</p>}
      <div ref={list} id="monitor-feed-scroll" className="min-h-0 flex-1 overflow-y-auto">
        {children}
      </div>
      {pager}
    </div>
  );
}
