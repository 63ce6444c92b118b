import type { ReactNode } from 'react';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { useFeedReaderStore } from './feedReaderStore';

export interface FeedReaderLinkProps {
  feedItemId?: string | null;
  monitorId?: string | null;
  title: ReactNode;
  className?: string;
  disabled?: boolean;
}

/** An item's title that opens it in the reader; plain text without an item or when disabled. */
export function FeedReaderLink({ feedItemId, monitorId, title, className, disabled }: FeedReaderLinkProps) {
  const openReader = useFeedReaderStore((state) => state.openReader);
  if (!feedItemId || disabled) return <span className={className}>{title}</span>;
  return (
    <button
      type="button"
      onClick={() => openReader(feedItemId, monitorId ?? null)}
      className={mergeClassNames('cursor-pointer text-left transition-colors wrap-anywhere hover:text-vel-accent', className)}
    >
      {title}
    </button>
  );
}
