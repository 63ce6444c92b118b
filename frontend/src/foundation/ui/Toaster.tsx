import { CircleAlert, CircleCheck, Info, TriangleAlert, type LucideIcon } from 'lucide-react';
import { useEffect } from 'react';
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

/** Shows the store's toast at the top centre and hides it after its duration. */
export function Toaster() {
  const visible = useToastStore((state) => state.visible);
  const message = useToastStore((state) => state.message);
  const type = useToastStore((state) => state.type);
  const duration = useToastStore((state) => state.duration);
  const hide = useToastStore((state) => state.hide);

  // The timer restarts only when the toast appears or its text or duration changes; showing the
  // same text again while it is up does not keep it longer.
  useEffect(() => {
    if (!visible) return undefined;
    const timer = window.setTimeout(hide, duration);
    return () => window.clearTimeout(timer);
  }, [visible, message, duration, hide]);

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
          // A service's reason of any length stays within a part of the screen, scrolling inside.
          'pointer-events-auto flex max-h-[40vh] max-w-[28rem] items-start gap-2 overflow-y-auto rounded-md border bg-vel-surface px-4 py-3 text-sm text-vel-text shadow-lg wrap-anywhere',
          look.border,
        )}
      >
        <Icon aria-hidden="true" size={18} className={mergeClassNames('mt-px shrink-0', look.icon)} />
        <span className="min-w-0 flex-1">{message}</span>
      </div>
    </div>,
    document.body,
  );
}
