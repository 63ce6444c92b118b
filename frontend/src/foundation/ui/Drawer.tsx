import { X } from 'lucide-react';
import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useBodyScrollLock } from './bodyScrollLock';
import { IconButton } from './Button';
import { DialogBody } from './DialogBody';
import { ErrorBoundary } from './ErrorBoundary';
import { mergeClassNames } from './mergeClassNames';
import { OverlayBackdrop } from './OverlayBackdrop';
import { OVERLAY_LAYER } from './overlayLayers';
import { useFocusLayer } from './useFocusLayer';

export interface DrawerProps {
  open: boolean;
  onClose: () => void;
  title?: ReactNode;
  description?: ReactNode;
  headerRight?: ReactNode;
  footer?: ReactNode;
  panelClassName?: string;
  className?: string;
  children?: ReactNode;
}

/** A panel from the right edge over a backdrop; while open it holds the focus (see `useFocusLayer`). */
export function Drawer({
  open,
  onClose,
  title,
  description,
  headerRight,
  footer,
  panelClassName,
  className,
  children,
}: DrawerProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const panelRef = useRef<HTMLElement>(null);
  useBodyScrollLock(open);
  useFocusLayer(panelRef, open, { onEscape: onClose });

  if (!open) return null;

  return createPortal(
    <div className={mergeClassNames('fixed inset-0 flex justify-end', OVERLAY_LAYER.drawer, className)}>
      <OverlayBackdrop label={t('a11y.closeDrawer')} onClose={onClose} className="bg-vel-bg/55" />
      <section
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={mergeClassNames(
          'relative flex h-full w-full flex-col outline-none border-l border-vel-border/30 bg-vel-surface shadow-xl sm:max-w-[36rem]',
          panelClassName,
        )}
      >
        <header className="flex shrink-0 items-start gap-3 border-b border-vel-border/20 px-5 py-4">
          <div className="min-w-0 flex-1">
            <h2 id={titleId} className="line-clamp-3 font-serif text-lg font-semibold text-vel-text wrap-anywhere">
              {title}
            </h2>
            {description !== undefined && description !== null && (
              <p className="mt-0.5 line-clamp-2 text-xs text-vel-muted wrap-anywhere">{description}</p>
            )}
          </div>
          {headerRight}
          <IconButton aria-label={t('common.close')} onClick={onClose}>
            <X aria-hidden="true" size={20} />
          </IconButton>
        </header>
        {/* A body that fails shows its error state here; the header's close button still works. */}
        <ErrorBoundary label="drawer" className="py-12">
          <DialogBody>{children}</DialogBody>
          {footer !== undefined && footer !== null && (
            <footer className="shrink-0 border-t border-vel-border/30 bg-vel-sidebar">{footer}</footer>
          )}
        </ErrorBoundary>
      </section>
    </div>,
    document.body,
  );
}
