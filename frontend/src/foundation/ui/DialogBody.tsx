// How a dialog, sheet or drawer keeps to the window however long the texts in it: its panel is a
// column no higher than its layer (the window less the layer's margin), whose head and footer keep
// their size while the body between them scrolls, so the buttons in the footer stay on screen.
import { useLayoutEffect, useRef, type HTMLAttributes, type Ref } from 'react';
import { tabbable } from 'tabbable';
import { mergeClassNames } from './mergeClassNames';

/**
 * The panel of an overlay whose layer fills the window (`fixed inset-0`, its padding the margin):
 * never higher than that, a column of a `DialogBody` between a head and a footer that keep their
 * size (`shrink-0`).
 */
export const DIALOG_PANEL = 'flex max-h-full min-h-0 flex-col';

export interface DialogBodyProps extends HTMLAttributes<HTMLDivElement> {
  ref?: Ref<HTMLDivElement>;
}

/**
 * The part of a dialog that scrolls. While it has more to show and nothing in it takes the focus
 * (a long question, a topic, release notes), the keyboard can reach it to scroll it.
 */
export function DialogBody({ ref, className, children, ...rest }: DialogBodyProps) {
  const own = useRef<HTMLDivElement | null>(null);

  // After every drawing, since what it holds may have changed; and whenever its size changes.
  useLayoutEffect(() => {
    const node = own.current;
    if (!node) return undefined;
    const update = () => {
      const reachable = node.scrollHeight > node.clientHeight + 1 && tabbable(node, { displayCheck: 'none' }).length === 0;
      if (reachable) node.tabIndex = 0;
      else node.removeAttribute('tabindex');
    };
    update();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(update);
    observer.observe(node);
    return () => observer.disconnect();
  });

  return (
    <div
      {...rest}
      ref={(node) => {
        own.current = node;
        if (typeof ref === 'function') ref(node);
        else if (ref) ref.current = node;
      }}
      className={mergeClassNames('min-h-0 flex-1 overflow-y-auto overscroll-contain outline-none focus-visible:ring-2 focus-visible:ring-vel-gold/50', className)}
    >
      {children}
    </div>
  );
}
