import { CircleAlert, CircleCheck, Info, TriangleAlert, type LucideIcon } from 'lucide-react';
import { createPortal } from 'react-dom';
import { mergeClassNames } from './mergeClassNames';
import { OVERLAY_LAYER } from './overlayLayers';
import { useToastStore, type ToastType } from './toastStore';

const TOAST_LOOK: Record<ToastType, { border: string; icon: string; Icon: LucideIcon }> = {
  success: { border: 'border-vel-green-text/30', icon: 'text-vel-green-text', Icon: CircleCheck },
  error: { border: 'border-vel-danger/30', icon: 'text-vel-danger', Icon: CircleAlert },
  info: { border: 'border-vel-accent/30', icon: 'text-vel-accent', Icon: Info },
  warning: { border: 'border-vel-warn/30', icon: 'text-vel-warn', Icon: TriangleAlert },
};

/**
 * Shows the store's toast at the top centre while it lives (the store hides it after its duration).
 * A long text (a service's message) stops after a few lines, so the box stays small over the page.
 */
export function Toaster() {
  const visible = useToastStore((state) => state.visible);
  const message = useToastStore((state) => state.message);
  const type = useToastStore((state) => state.type);

  if (!visible) return null;
  const look = TOAST_LOOK[type] ?? TOAST_LOOK.info;
  const { Icon } = look;

  return createPortal(
    <div
      className={mergeClassNames(
        'pointer-events-none fixed inset-x-0 top-4 flex justify-center px-4 md:top-6',
        OVERLAY_LAYER.toast,
      )}
    >
      <div
        role={type === 'error' ? 'alert' : 'status'}
        aria-live="polite"
        className={mergeClassNames(
          'pointer-events-auto flex max-w-[28rem] items-start gap-2 rounded-md border bg-vel-surface px-4 py-3 text-sm text-vel-text shadow-lg wrap-anywhere',
          look.border,
        )}
      >
        <Icon aria-hidden="true" size={18} className={mergeClassNames('mt-px shrink-0', look.icon)} />
        {/* A service's reason of any length leaves the box small: it stops after four lines. */}
        <span className="line-clamp-4 min-w-0 flex-1">{message}</span>
      </div>
    </div>,
    document.body,
  );
}
