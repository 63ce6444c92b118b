// The monitor's share choices: a popover beside its button in the desktop layout, a bottom sheet
// in the mobile layout. While a pick loads, nothing closes the menu and a press outside it reaches
// nothing beneath (the sheet's backdrop covers the page, the popover spreads a clear cover under
// itself); the choice pressed is busy, keeping the keyboard, and the others are disabled. The
// arrow keys, Home and End move between the choices in both forms.
import { useId, useLayoutEffect, useRef, useState, type MouseEvent, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import { useLatest } from '../../foundation/hooks/useLatest';
import { useBodyScrollLock } from '../../foundation/ui/bodyScrollLock';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { useAnchoredPopup } from '../../foundation/ui/useAnchoredPopup';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';
import { MENU_MIN_WIDTH, placeShareMenu, type MenuPlacement } from './menuPlacement';
import { firstEnabled, useMenuKeys } from './menuKeys';
import { PaperBackdrop } from './PaperBackdrop';

export interface ShareMenuProps {
  open: boolean;
  anchor: RefObject<HTMLElement | null>;
  onClose: () => void;
  onPickDevelopments: () => void;
  onPickBrief: () => void;
  briefDisabled: boolean;
  busy: boolean;
}

const HEADING = 'sr-only';

type ShareChoice = 'developments' | 'brief';

/** What the menu's forms draw with: the pick pressed last, which is the one running while busy. */
interface FormProps extends Omit<ShareMenuProps, 'open'> {
  running: ShareChoice | null;
  press: (pick: ShareChoice, action: () => void) => () => void;
}

/** A press that lands here moves the focus nowhere. */
const keepFocus = (event: MouseEvent) => event.preventDefault();

function Popover({ anchor, onClose, onPickDevelopments, onPickBrief, briefDisabled, busy, running, press }: FormProps) {
  const { t } = useTranslation();
  const menuRef = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<MenuPlacement | null>(null);

  const placeRef = useLatest(() => {
    const button = anchor.current;
    const menu = menuRef.current;
    if (!button || !menu) return;
    const rect = button.getBoundingClientRect();
    setPlacement(
      placeShareMenu(
        { top: rect.top, bottom: rect.bottom, right: rect.right },
        { width: menu.offsetWidth, height: menu.offsetHeight },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  });

  useLayoutEffect(() => placeRef.current(), [placeRef, busy, briefDisabled]);

  useAnchoredPopup(true, [anchor, menuRef], () => placeRef.current(), onClose);
  useFocusLayer(menuRef, true, { onEscape: busy ? null : onClose, initialFocus: () => firstEnabled(menuRef.current) });
  const onKeyDown = useMenuKeys(menuRef, busy);

  const headingId = useId();
  return createPortal(
    <>
      {busy && (
        <div
          aria-hidden="true"
          data-testid="share-menu-cover"
          onMouseDown={keepFocus}
          className={mergeClassNames('fixed inset-0 cursor-wait', OVERLAY_LAYER.sharePreview)}
        />
      )}
      <div
        ref={menuRef}
        role="menu"
        aria-labelledby={headingId}
        aria-busy={busy}
        tabIndex={-1}
        onKeyDown={onKeyDown}
        style={{
          position: 'fixed',
          left: placement?.left ?? 0,
          top: placement?.top ?? 0,
          minWidth: MENU_MIN_WIDTH,
          // Unseen until placed, yet able to take the focus when it opens.
          opacity: placement ? 1 : 0,
        }}
        className={mergeClassNames(
          'flex flex-col rounded-md outline-none border border-vel-border/30 bg-[#f7f0e2] py-1 shadow-lg',
          OVERLAY_LAYER.sharePreview,
        )}
      >
        <h2 id={headingId} className={HEADING}>
          {t('share.action')}
        </h2>
        <PickEntries role="menuitem" {...{ onPickDevelopments, onPickBrief, briefDisabled, busy, running, press }} />
      </div>
    </>,
    document.body,
  );
}

function MenuEntry({ label, onClick, disabled, busy = false, running = null, role, className, pick }: {
  label: string;
  pick?: ShareChoice;
  onClick: () => void;
  disabled: boolean;
  /** A pick loads: the one running is busy, any other choice disabled. */
  busy?: boolean;
  running?: ShareChoice | null;
  role?: 'menuitem';
  className?: string;
}) {
  const mine = busy && pick !== undefined && pick === running;
  return (
    <button
      type="button"
      role={role}
      data-share-pick={pick}
      {...busyControlProps({ busy: mine, disabled: disabled || (busy && !mine), onClick })}
      className={mergeClassNames(
        'px-4 py-2 text-left text-sm text-vel-text hover:bg-vel-surface-high disabled:cursor-not-allowed disabled:opacity-50',
        className,
      )}
    >
      {label}
    </button>
  );
}

/** The two picks, as the menu's items or the sheet's rows. */
type PickEntriesProps = Pick<FormProps, 'onPickDevelopments' | 'onPickBrief' | 'briefDisabled' | 'busy' | 'running' | 'press'> & {
  role?: 'menuitem';
  className?: string;
};

function PickEntries({ onPickDevelopments, onPickBrief, briefDisabled, press, ...shared }: PickEntriesProps) {
  const { t } = useTranslation();
  return (
    <>
      <MenuEntry
        {...shared}
        disabled={false}
        onClick={press('developments', onPickDevelopments)}
        label={t('share.recentDevelopments')}
        pick="developments"
      />
      <MenuEntry {...shared} disabled={briefDisabled} onClick={press('brief', onPickBrief)} label={t('share.weeklyBrief')} pick="brief" />
    </>
  );
}

function BottomSheet({ onClose, onPickDevelopments, onPickBrief, briefDisabled, busy, running, press }: Omit<FormProps, 'anchor'>) {
  const { t } = useTranslation();
  const headingId = useId();
  const sheetRef = useRef<HTMLElement>(null);
  useBodyScrollLock(true);
  useFocusLayer(sheetRef, true, { onEscape: busy ? null : onClose, initialFocus: () => firstEnabled(sheetRef.current) });
  const onKeyDown = useMenuKeys(sheetRef, busy);
  const row = 'w-full py-3 text-center text-base';
  return createPortal(
    <div className={mergeClassNames('fixed inset-0 flex flex-col justify-end', OVERLAY_LAYER.sharePreview)}>
      <PaperBackdrop disabled={busy} onClick={onClose} />
      <section
        ref={sheetRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-busy={busy}
        tabIndex={-1}
        onKeyDown={onKeyDown}
        className="relative flex flex-col rounded-t-2xl outline-none bg-[#f3ead8] px-4 pt-2 pb-4 shadow-xl"
      >
        <span aria-hidden="true" className="mx-auto mb-2 h-1 w-10 rounded-full bg-[#3a2416]/25" />
        <h2 id={headingId} className={HEADING}>
          {t('share.action')}
        </h2>
        <PickEntries className={row} {...{ onPickDevelopments, onPickBrief, briefDisabled, busy, running, press }} />
        <MenuEntry disabled={false} onClick={onClose} label={t('common.cancel')} className={mergeClassNames(row, 'text-vel-muted')} />
      </section>
    </div>,
    document.body,
  );
}

export function ShareMenu({ open, ...rest }: ShareMenuProps) {
  const mode = useLayoutMode();
  const [running, setRunning] = useState<ShareChoice | null>(null);
  if (!open) return null;
  const press = (pick: ShareChoice, action: () => void) => () => {
    setRunning(pick);
    action();
  };
  const form = { ...rest, running, press };
  return mode === 'desktop' ? <Popover {...form} /> : <BottomSheet {...form} />;
}
