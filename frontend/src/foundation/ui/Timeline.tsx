import type { ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

export function TimelineList({ children, className }: { children?: ReactNode; className?: string }) {
  return <ol className={mergeClassNames('m-0 list-none p-0', className)}>{children}</ol>;
}

export interface TimelineItemProps {
  isLast?: boolean;
  stamp?: ReactNode;
  children?: ReactNode;
  className?: string;
}

/**
 * A stamp, the rail and the item side by side; in a column only a few words wide (the desktop's
 * page column beside the rail and a list) the stamp goes above the item and the rail is left out,
 * so that the item's text keeps its words whole.
 */
export function TimelineItem({ isLast = false, stamp, children, className }: TimelineItemProps) {
  return (
    <li className={mergeClassNames('flex gap-3 sm:gap-4 @max-2xs:flex-col @max-2xs:gap-1', className)}>
      {stamp !== undefined && stamp !== null && (
        <div className="min-w-[3.25rem] max-w-[5rem] shrink-0 sm:min-w-[3.5rem] @max-2xs:max-w-none">
          {stamp}
        </div>
      )}
      <div aria-hidden="true" className="flex w-3 shrink-0 flex-col items-center sm:w-3.5 @max-2xs:hidden">
        <span className="mt-1.5 size-2 shrink-0 rounded-full border border-vel-text/70 bg-vel-surface sm:size-2.5" />
        {!isLast && <span className="mt-1 min-h-1 w-px flex-1 bg-vel-border" />}
      </div>
      <div className={mergeClassNames('min-w-0 flex-1', isLast ? 'pb-4 sm:pb-5' : 'pb-5 sm:pb-6')}>
        {children}
      </div>
    </li>
  );
}
