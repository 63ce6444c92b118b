import { Paperclip } from 'lucide-react';
import type { ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

export interface BoardPanelProps {
  headerTitle?: ReactNode;
  headerExtra?: ReactNode;
  variant?: 'board' | 'plain';
  paperClassName?: string;
  className?: string;
  children?: ReactNode;
}

function hasTitle(title: ReactNode): boolean {
  if (title === null || title === undefined || typeof title === 'boolean') return false;
  return typeof title === 'string' ? title.trim() !== '' : true;
}

/** The frame of a page: a leather board with a paper sheet, or a plain column. */
export function BoardPanel({
  headerTitle,
  headerExtra,
  variant = 'board',
  paperClassName,
  className,
  children,
}: BoardPanelProps) {
  const board = variant === 'board';
  const header = hasTitle(headerTitle) ? (
    <header className="mb-4 flex items-center gap-2">
      <Paperclip aria-hidden="true" size={20} className="shrink-0 text-[#6a5848]" />
      <h1
        className={mergeClassNames(
          'min-w-0 flex-1 truncate font-serif font-semibold text-vel-text',
          board ? 'text-xl sm:text-2xl' : 'text-lg sm:text-xl',
        )}
      >
        {headerTitle}
      </h1>
      {headerExtra}
    </header>
  ) : null;

  if (!board) {
    return (
      <div className={mergeClassNames('flex min-h-0 flex-1 flex-col px-6 py-5 sm:px-8 sm:py-6', className)}>
        {header}
        {children}
      </div>
    );
  }

  return (
    <div
      className={mergeClassNames(
        'briefing-board tex-leather-dark relative min-h-0 flex-1 rounded-[2px]',
        className,
      )}
    >
      <span aria-hidden="true" className="brief-stitch brief-stitch-outer" />
      <span aria-hidden="true" className="brief-stitch brief-stitch-inner" />
      <div
        className={mergeClassNames(
          'clipboard-paper topic-clip-paper px-8 py-6 sm:px-10 sm:py-8',
          paperClassName,
        )}
      >
        {header}
        {children}
      </div>
    </div>
  );
}
