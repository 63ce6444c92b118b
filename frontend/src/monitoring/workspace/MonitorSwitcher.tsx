import { Check, ChevronDown } from 'lucide-react';
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { formatRelativeTime } from '../../foundation/time/formatTime';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { useAnchoredPopup } from '../../foundation/ui/useAnchoredPopup';
import { useWindowEscape } from '../../foundation/ui/useWindowEscape';
import { heatIndex, lastActivityAt, newLast24h, type Monitor } from '../api/monitorRecords';
import { isMenuKey, menuKeyTarget } from '../share/menuKeys';
import { activityLevel } from './activityLevel';
import { MonitorSpine } from './MonitorSpine';
import { placeSwitcherPopup, type PopupPlacement } from './switcherPlacement';

export interface MonitorSwitcherProps {
  monitors: readonly Monitor[];
  currentId: string | null;
  onSelect: (id: string) => void;
}

const spineOf = (monitor: Monitor) =>
  activityLevel(heatIndex(monitor), newLast24h(monitor), monitor.createStatus === 'processing');

function heatBadge(monitor: Monitor): string {
  if (monitor.createStatus === 'processing') return '…';
  const heat = heatIndex(monitor);
  return heat === undefined ? '—' : heat.toFixed(1);
}

const optionsIn = (popup: HTMLElement | null) => Array.from(popup?.querySelectorAll<HTMLElement>('[role="option"]') ?? []);

/**
 * The mobile layout's compact choice of monitor: a trigger and a popup list box. Opened, the focus
 * goes to the current monitor's option; the arrow keys, Home and End move it through the options,
 * Enter chooses, and Escape or Tab close the list and give the focus back to the trigger. The list
 * also closes when the focus goes anywhere else, so it never covers the control that has it.
 */
export function MonitorSwitcher({ monitors, currentId, onSelect }: MonitorSwitcherProps) {
  const { t } = useTranslation();
  const zone = useSessionStore((state) => state.user?.timeZone);
  const [open, setOpen] = useState(false);
  const [placement, setPlacement] = useState<PopupPlacement | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const popupRef = useRef<HTMLDivElement>(null);
  const popupId = useId();
  const close = useCallback(() => setOpen(false), []);
  const closeToTrigger = useCallback(() => {
    setOpen(false);
    triggerRef.current?.focus();
  }, []);
  useWindowEscape(open, closeToTrigger);

  // The drawn popup takes the focus onto the current monitor's option, once per opening.
  const setPopup = useCallback((node: HTMLDivElement | null) => {
    popupRef.current = node;
    const options = optionsIn(node);
    (options.find((option) => option.getAttribute('aria-selected') === 'true') ?? options[0])?.focus();
  }, []);

  useEffect(() => {
    if (!open) return undefined;
    const onFocusIn = (event: FocusEvent) => {
      const target = event.target as Node | null;
      if (!triggerRef.current?.contains(target) && !popupRef.current?.contains(target)) close();
    };
    document.addEventListener('focusin', onFocusIn);
    return () => document.removeEventListener('focusin', onFocusIn);
  }, [open, close]);

  const place = useCallback(() => {
    const trigger = triggerRef.current;
    if (trigger) setPlacement(placeSwitcherPopup(trigger.getBoundingClientRect(), window.innerWidth, window.innerHeight));
  }, []);

  useLayoutEffect(() => {
    if (open) place();
  }, [open, monitors.length, place]);

  useAnchoredPopup(open, [triggerRef, popupRef], place, close);

  const shown = monitors.find((monitor) => monitor.id === currentId) ?? monitors[0];
  if (!shown) return null;

  const choose = (id: string) => {
    closeToTrigger();
    onSelect(id);
  };

  const onPopupKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      closeToTrigger();
      return;
    }
    if (!isMenuKey(event.key)) return;
    const options = optionsIn(popupRef.current);
    const next = menuKeyTarget(options.map(() => true), options.indexOf(event.target as HTMLElement), event.key);
    if (next === null) return;
    event.preventDefault();
    options[next].focus();
  };

  return (
    <div className="px-4 pt-3">
      <button
        ref={triggerRef}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? popupId : undefined}
        onClick={() => setOpen((value) => !value)}
        className="terminal-panel flex min-w-48 max-w-full items-center gap-2.5 px-3 py-2 text-left"
      >
        <MonitorSpine title={shown.title} intensity={spineOf(shown)} size="sm" />
        <span className="min-w-0 flex-1 truncate text-sm font-medium text-vel-text">{shown.title}</span>
        <span className="hidden rounded-sm bg-vel-accent/12 px-1.5 font-mono text-[11px] text-vel-accent sm:inline">
          {heatBadge(shown)}
        </span>
        <ChevronDown aria-hidden="true" size={15} className={mergeClassNames('text-vel-muted transition-transform', open && 'rotate-180')} />
      </button>
      {open &&
        placement &&
        createPortal(
          <div
            ref={setPopup}
            id={popupId}
            role="listbox"
            aria-label={t('monitors.listTitle')}
            onKeyDown={onPopupKeyDown}
            data-placement={placement.upward ? 'up' : 'down'}
            style={{ left: placement.left, width: placement.width, top: placement.top, bottom: placement.bottom, maxHeight: placement.maxHeight }}
            className={mergeClassNames('terminal-panel desk-shadow fixed flex flex-col overflow-hidden', OVERLAY_LAYER.selectList)}
          >
            <div className="flex shrink-0 items-baseline justify-between border-b border-vel-border/15 px-3 py-2 text-xs">
              <span className="font-serif font-semibold text-vel-text">{t('monitors.listTitle')}</span>
              <span className="text-vel-muted/70">{t('monitors.listCount', { count: monitors.length })}</span>
            </div>
            <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain py-1">
              {monitors.map((monitor) => {
                const current = monitor.id === shown.id;
                return (
                  <button
                    key={monitor.id}
                    type="button"
                    role="option"
                    aria-selected={current}
                    // Reached with the arrow keys; Tab leaves the list.
                    tabIndex={-1}
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => choose(monitor.id)}
                    className="flex w-full items-center gap-2.5 px-3 py-2 text-left hover:bg-vel-surface-high/30"
                  >
                    <Check aria-hidden="true" size={14} className={mergeClassNames('shrink-0 text-vel-accent', !current && 'invisible')} />
                    <MonitorSpine title={monitor.title} intensity={spineOf(monitor)} size="sm" />
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm text-vel-text">{monitor.title}</span>
                      <span className="block truncate text-[11px] text-vel-muted/70">
                        {t('monitors.updatedAt', { time: formatRelativeTime(lastActivityAt(monitor), zone) })}
                      </span>
                    </span>
                    <span className="shrink-0 font-mono text-xs text-vel-accent">+{newLast24h(monitor)}</span>
                  </button>
                );
              })}
            </div>
            <Link
              to="/app/monitors/manage"
              onClick={close}
              className="shrink-0 border-t border-vel-border/15 px-3 py-2 text-xs text-vel-accent hover:underline"
            >
              {t('monitors.switcherManageAll', { count: monitors.length })}
            </Link>
          </div>,
          document.body,
        )}
    </div>
  );
}
