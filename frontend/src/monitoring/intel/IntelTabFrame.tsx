import type { ReactNode } from 'react';

/** A tab's failure text above its scrolling list, and the pager below. */
export function IntelTabFrame({ error, pager, children }: { error: string | null; pager: ReactNode; children: ReactNode }) {
  return (
    <div className="flex min-h-0 flex-col">
      {error && <p className="mb-2 text-sm text-vel-danger">{error}</p>}
      <div id="monitor-feed-scroll" className="min-h-0 flex-1 overflow-y-auto">
        {children}
      </div>
      {pager}
    </div>
  );
}
