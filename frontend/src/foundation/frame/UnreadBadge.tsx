import { mergeClassNames } from '../ui/mergeClassNames';
import { unreadBadgeText } from './unreadCount';

export interface UnreadBadgeProps {
  count: number;
  className?: string;
}

/** The unread count on a navigation item; nothing at 0 or below. */
export function UnreadBadge({ count, className }: UnreadBadgeProps) {
  const text = unreadBadgeText(count);
  if (text === null) return null;
  return (
    <span
      data-testid="unread-badge"
      className={mergeClassNames(
        'inline-flex h-4 min-w-4 items-center justify-center px-1 text-[10px] leading-none font-semibold whitespace-nowrap tabular-nums',
        className,
      )}
    >
      {text}
    </span>
  );
}
