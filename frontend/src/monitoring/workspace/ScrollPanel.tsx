import type { ReactNode } from 'react';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';

export interface ScrollPanelProps {
  header?: ReactNode;
  footer?: ReactNode;
  /** The body scrolls on its own, without passing the scroll on to the page. */
  scroll?: boolean;
  className?: string;
  children?: ReactNode;
}

/** A column with a fixed header strip, a body that fills the rest, and a fixed footer strip. */
export function ScrollPanel({ header, footer, scroll = true, className, children }: ScrollPanelProps) {
  return (
    <section className={mergeClassNames('flex min-h-0 flex-col', className)}>
      {header !== undefined && <div className="shrink-0 border-b border-vel-border/15">{header}</div>}
      <div className={mergeClassNames('min-h-0 flex-1', scroll && 'overflow-y-auto overscroll-contain')}>{children}</div>
      {footer !== undefined && <div className="shrink-0 border-t border-vel-border/15">{footer}</div>}
    </section>
  );
}
